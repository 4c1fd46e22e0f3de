#include "integration/SandboxSession.h"

#include "api/ApiMgr.h"
#include "pipeline/NotificationServiceMgr.h"
#include "repositories/AllNotificationProfilesRepo.h"
#include "repositories/NotificationProfileSettingsRepo.h"
#include "support/AwaitTask.h"
#include "support/HeldRepo.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <gtest/gtest.h>

namespace {

using testsupport::HeldRepo;
using testsupport::resultOf;
using testsupport::waitFor;

// The program signed in at the sandbox: the profile screens' writes change the
// sandbox's profiles, and the change messages reload what the screens hold.
class ProfileReposSandboxTest : public testsupport::SandboxSession
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SandboxSession::SetUp());
        ASSERT_TRUE(NotificationServiceMgr::instance().isRunning());
    }
};

// The levels a category of the profile has of its own.
std::vector<EscalationLevelSettingsDto> ownLevels(const NotificationProfileSettingsDto &settings, const std::string &categoryId)
{
    const auto *node = settings.categorySettings.find(categoryId);
    if (!node)
        return {};
    auto parsed = CategoryNodeSettingsDto::fromJson(*node);
    return parsed ? parsed->escalationLevels : std::vector<EscalationLevelSettingsDto>{};
}

TEST_F(ProfileReposSandboxTest, ARenameReachesTheListAndTheOpenProfileThroughTheChangeMessages)
{
    HeldRepo list(AllNotificationProfilesRepo::acquire());
    HeldRepo profile(NotificationProfileSettingsRepo::acquire(QStringLiteral("profile-night")));
    ASSERT_TRUE(waitFor([&] {
        return list->profilesState.value().hasData() && profile->settings() && profile->updatesCanArrive()
               && list->updatesCanArrive();
    }, 5000));
    const int listLoads = servedEndingWith(QStringLiteral(" GET /config/profiles"));

    // Sent as the details screen sends it: the client, no repository to reload.
    const auto renamed = resultOf(ApiMgr::instance().notificationServiceApiClient.updateNotificationProfileName(
        QStringLiteral("profile-night"), QStringLiteral("Nights & weekends")));
    EXPECT_TRUE(renamed.isSuccessful()) << renamed.statusCode();
    ASSERT_TRUE(waitFor([&] { return profile->settings() && profile->settings()->name == "Nights & weekends"; }, 5000));
    ASSERT_TRUE(waitFor([&] {
        const auto &rows = list->profilesState.value().data();
        return rows && rows->size() == 2 && (*rows)[1].name == "Nights & weekends";
    }, 5000));
    EXPECT_GT(servedEndingWith(QStringLiteral(" GET /config/profiles")), listLoads);

    // A name another profile has is refused and changes nothing.
    const auto taken = resultOf(ApiMgr::instance().notificationServiceApiClient.updateNotificationProfileName(
        QStringLiteral("profile-night"), QStringLiteral("Default")));
    EXPECT_EQ(taken.statusCode(), 409);
    EXPECT_EQ(sandbox.configurationData().profileSettings("profile-night")->name, "Nights & weekends");
}

TEST_F(ProfileReposSandboxTest, ADelayEditIsHeldByTheSandboxAndReloadsTheProfile)
{
    HeldRepo profile(NotificationProfileSettingsRepo::acquire(QStringLiteral("profile-night")));
    ASSERT_TRUE(waitFor([&] { return profile->settings() && profile->updatesCanArrive(); }, 5000));
    const std::string alarms = "10";
    ASSERT_EQ(ownLevels(*profile->settings(), alarms).size(), 2u);

    // Level 2 of the patient alarms has no entry of its own yet; level 1 has.
    EXPECT_TRUE(resultOf(profile->updateNotificationDelayInterval(QString::fromStdString(alarms), 2, 90)));
    EXPECT_TRUE(resultOf(profile->updateNotificationDelayInterval(QString::fromStdString(alarms), 1, -1)));
    ASSERT_TRUE(waitFor([&] {
        const auto levels = ownLevels(*profile->settings(), alarms);
        return levels.size() == 3 && levels[1].delayInSeconds == -1;
    }, 5000));
    const auto levels = ownLevels(*profile->settings(), alarms);
    EXPECT_EQ(levels[1].delayInSeconds, -1);
    EXPECT_EQ(levels[1].abstractRoleIds, std::vector<std::string>{"Charge Nurse"});
    EXPECT_EQ(levels[2].delayInSeconds, 90);
    EXPECT_EQ(levels[2].level, 2);
    EXPECT_TRUE(levels[2].rolesMatchParent.value_or(true));
    EXPECT_EQ(ownLevels(*sandbox.configurationData().profileSettings("profile-night"), alarms)[2].delayInSeconds, 90);

    // The root takes no parent's delay, and a level past the last is refused.
    EXPECT_FALSE(resultOf(profile->updateNotificationDelayInterval(QStringLiteral("0"), 0, -1)));
    EXPECT_FALSE(resultOf(profile->updateNotificationDelayInterval(QString::fromStdString(alarms), 3, 10)));
    EXPECT_EQ(ownLevels(*profile->settings(), "0")[0].delayInSeconds, 0);
}

} // namespace

/*
 * Drives the settings, announcement, role and status repositories against the in-process sandbox.
 * A test holds its repositories, waits for data, then causes a change, either through the
 * repository or by a command to the sandbox. The outcome is read from the repository's state and,
 * where a reload is expected, from the count of GET requests in the sandbox's log. Broker messages
 * set off those reloads, so the fixture lets a test begin only once the notification service's
 * connections are up.
 */
#include "integration/SandboxSession.h"

#include "pipeline/NotificationServiceMgr.h"
#include "repositories/LocationNotificationSettingsRepo.h"
#include "repositories/NotificationSystemSettingsRepo.h"
#include "repositories/SpecificLocationPublicAnnouncementsRepo.h"
#include "repositories/SpecificLocationRolesRepo.h"
#include "repositories/SystemStatusRepo.h"
#include "repositories/UserManagementSettingsRepo.h"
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
using nlohmann::ordered_json;

// The program signed in at the sandbox, its notification service at the
// sandbox's broker: what the settings and announcement screens will show.
class SettingsReposSandboxTest : public testsupport::SandboxSession
{
protected:
    void SetUp() override
    {
        // An ASSERT in the base SetUp() only leaves that function; this one stops here too when
        // the sign-in has failed.
        ASSERT_NO_FATAL_FAILURE(SandboxSession::SetUp());
        ASSERT_TRUE(NotificationServiceMgr::instance().isRunning());
        ASSERT_TRUE(waitForAllConnected());
    }
};

TEST_F(SettingsReposSandboxTest, LocationProfilesChangeAndEachChangeIsConfirmedByTheSandbox)
{
    HeldRepo repo(LocationNotificationSettingsRepo::acquire(QStringLiteral("unit-3w")));
    ASSERT_TRUE(waitFor([&] { return repo->settingsState.value().hasData() && repo->updatesCanArrive(); }, 5000));
    const auto settings = [&] { return *repo->settingsState.value().data(); };
    EXPECT_EQ(settings().defaultProfileId, "profile-default");
    ASSERT_EQ(settings().profileDefinitions.size(), 1u);
    // A copy, since settings() returns a temporary and find() gives a pointer into the mapping
    // that is used below.
    const WireJsonObject mapping = settings().profileDefinitions[0].abstractRoleToRealRoleMapping;
    ASSERT_NE(mapping.find("Charge Nurse"), nullptr);
    EXPECT_EQ(*mapping.find("Charge Nurse"), ordered_json({"unit-3w-charge"}));

    // Not implemented here yet: refused.
    const NetworkResponse<void> refused = resultOf(repo->setDefaultProfile(QStringLiteral("profile-night")));
    // The profile does not exist yet; the same call succeeds below once it has been added.
    EXPECT_EQ(refused.statusCode, 404);

    // The inner braces make a one-element array, the outer ones an object: {"Night Nurse":
    // ["unit-3w-nurse"]}.
    const ordered_json nightMapping = {{"Night Nurse", {"unit-3w-nurse"}}};
    EXPECT_TRUE(resultOf(repo->addOrUpdateProfile(QStringLiteral("profile-night"), WireJsonObject(nightMapping))).success);
    // Read without a further wait: the state must already hold the profile when the update's task
    // ends.
    ASSERT_EQ(settings().profileDefinitions.size(), 2u);
    EXPECT_EQ(settings().profileDefinitions[1].abstractRoleToRealRoleMapping.json(), nightMapping);

    EXPECT_TRUE(resultOf(repo->setDefaultProfile(QStringLiteral("profile-night"))).success);
    EXPECT_EQ(settings().defaultProfileId, "profile-night");
    EXPECT_TRUE(resultOf(repo->removeProfile(QStringLiteral("profile-default"))).success);
    ASSERT_EQ(settings().profileDefinitions.size(), 1u);
    EXPECT_EQ(settings().profileDefinitions[0].notificationProfileId, "profile-night");
}

TEST_F(SettingsReposSandboxTest, AnAnnouncementPostedAtTheWardReloadsItsList)
{
    HeldRepo repo(SpecificLocationPublicAnnouncementsRepo::acquire(QStringLiteral("unit-3w")));
    ASSERT_TRUE(waitFor([&] { return repo->announcementsState.value().hasData(); }, 5000));
    EXPECT_EQ(repo->announcementsState.value().data()->size(), 2u);
    // The notification service follows the ward's announcement topic.
    ASSERT_TRUE(waitFor([&] {
        // Opened anew at each poll to see the lines written since; a log that can't be opened yet
        // counts as no subscription. An announcement made before the subscription could go
        // unnoticed.
        QFile log(sandbox.brokerLogFile());
        return log.open(QIODevice::ReadOnly) && log.readAll().contains("public/locations/3/unit-3w");
    }, 5000));

    // The word after the ward is the title and the rest the message, as the reply and the last
    // entry show.
    EXPECT_EQ(sandbox.runCommand(QStringLiteral("announce unit-3w Drill At two")),
              QStringLiteral("Announced \"Drill\" at unit-3w."));
    ASSERT_TRUE(waitFor([&] { return repo->announcementsState.value().data()->size() == 3; }, 5000));
    EXPECT_EQ(repo->announcementsState.value().data()->back().message, "At two");
}

TEST_F(SettingsReposSandboxTest, ReportedServicesShowInTheStatusAndATopologyStartReloadsRoles)
{
    HeldRepo status(SystemStatusRepo::acquire());
    HeldRepo roles(SpecificLocationRolesRepo::acquire(QStringLiteral("unit-3w")));
    ASSERT_TRUE(waitFor([&] { return roles->rolesState.value().hasData(); }, 5000));
    EXPECT_EQ(roles->rolesState.value().data()->size(), 3u); // Nurse, Charge Nurse, Bedside Nurse
    const auto disconnected = [&] {
        return status->systemStatusState.value().data()->connectionStatus.disconnectedServices;
    };

    EXPECT_EQ(sandbox.runCommand(QStringLiteral("service topology down")), QStringLiteral("Reported topology down."));
    ASSERT_TRUE(waitFor([&] { return disconnected() == QList<SystemServiceType>({SystemServiceType::topology}); }));
    // Counted before the started report, so that the roles' first load is not taken for the
    // reload.
    const int loads = served(QStringLiteral("GET /topology/unit-3w/roles"));
    EXPECT_TRUE(sandbox.reportService(QStringLiteral("topology"), QStringLiteral("started")));
    EXPECT_TRUE(waitFor([&] { return served(QStringLiteral("GET /topology/unit-3w/roles")) == loads + 1; }));
    EXPECT_TRUE(sandbox.reportService(QStringLiteral("topology"), QStringLiteral("up")));
    EXPECT_TRUE(waitFor([&] { return disconnected().isEmpty(); }));
    EXPECT_FALSE(sandbox.reportService(QStringLiteral("printer"), QStringLiteral("down")));
}

TEST_F(SettingsReposSandboxTest, SavedSettingsAreKeptAndToldOnTheirTopics)
{
    HeldRepo system(NotificationSystemSettingsRepo::acquire());
    HeldRepo users(UserManagementSettingsRepo::acquire());
    // settings() tests false until there is something loaded, and the lines below dereference it.
    ASSERT_TRUE(waitFor([&] { return system->settings() && users->settings(); }, 5000));
    EXPECT_EQ(*system->settings(), (SystemSettingsDataModel{24, 5, 10}));
    EXPECT_EQ(*users->settings(), (UserManagementSettingsDataModel{12, 3}));
    // Taken before the saves, so that one further GET for each can be put down to its change
    // message.
    const int systemLoads = served(QStringLiteral("GET /config/notificationsettings"));
    const int userLoads = served(QStringLiteral("GET /auth/settings"));

    // copyWith changes just the named field: {24, 5, 10} becomes {48, 5, 10}, and on the next line
    // {12, 3} becomes {12, 5}.
    EXPECT_TRUE(resultOf(system->updateSettings(system->settings()->copyWith({.notificationTtl = 48}))).success);
    EXPECT_TRUE(resultOf(users->updateSettings(users->settings()->copyWith({.maxUserSessionCount = 5}))).success);
    // The change messages reload both from the sandbox, which kept them.
    ASSERT_TRUE(waitFor([&] {
        return served(QStringLiteral("GET /config/notificationsettings")) == systemLoads + 1
               && served(QStringLiteral("GET /auth/settings")) == userLoads + 1;
    }));
    // The log shows that the request arrived, not that the repository has its answer, so the
    // values are read only after loading ends.
    ASSERT_TRUE(waitFor([&] { return !system->settingsState.value().isLoading(); }));
    EXPECT_EQ(*system->settings(), (SystemSettingsDataModel{48, 5, 10}));
    EXPECT_EQ(*users->settings(), (UserManagementSettingsDataModel{12, 5}));
}

} // namespace

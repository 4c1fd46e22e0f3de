#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "repositories/NotificationProfileSettingsRepo.h"
#include "screens/profiles/NotificationAlertSettingsVM.h"
#include "support/AwaitTask.h"
#include "support/ConfigurationAnswers.h"
#include "support/HeldRepo.h"
#include "support/ServerBackedApp.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using testsupport::FakeAnswer;
using testsupport::waitFor;
using nlohmann::ordered_json;
using T = NotificationSettingType;

namespace {

const QByteArray categoryPath = "/config/profiles/p1/categories/14";

QByteArray categoryAnswer(int priority, int reminderSeconds = 90, const char *tone = "null")
{
    return QByteArray(R"({"alertSettings":{"priority":)") + QByteArray::number(priority) + R"(,"tone":)" + tone
           + R"(,"vibrate":true},"behavior":0,"escalateOthersOnAccept":true,"expiration":30,"canComplete":false,"reminderInterval":)"
           + QByteArray::number(reminderSeconds) + "}";
}

// The alert settings of nurse call in profile p1, against the fake back end.
// The screen stands over the host-name screen, so leaving shows "/login".
class AlertSettingsVMTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        app.backend.on("GET", "/config/profiles/p1", FakeAnswer::json(testsupport::profileSettingsAnswer("p1")));
        app.backend.on("GET", categoryPath, FakeAnswer::json(categoryAnswer(3)));
        app.backend.on("PATCH", categoryPath, FakeAnswer::statusOnly(200));
        // A push completes when the page goes; nothing waits for it.
        NavigationMgr::instance().goToPath(QStringLiteral("/setup"), true);
        ASSERT_EQ(NavigationMgr::instance().router().location(), QStringLiteral("/setup"));
        errors = SnackBarMessageHelper::instance().onSnackbar().listen(
            [this](const SnackbarMessage &m) { snackbars.append(m.message); });
    }
    void TearDown() override
    {
        errors.cancel();
        if (vm)
            vm->dispose();
    }

    void open()
    {
        vm = std::make_unique<NotificationAlertSettingsVM>(QStringLiteral("p1"), QStringLiteral("14"));
        ASSERT_TRUE(waitFor([&] { return vm->localSettings.value().hasData(); }));
    }
    const NotificationAlertSettingsModel &local() const { return *vm->localSettings.value().data(); }
    ordered_json lastUpdate() const
    {
        const auto sent = app.backend.requestsTo("PATCH", categoryPath);
        return sent.isEmpty() ? ordered_json() : ordered_json::parse(sent.last().body.toStdString());
    }

    testsupport::ServerBackedApp app;
    std::unique_ptr<NotificationAlertSettingsVM> vm;
    StreamSubscription errors;
    QStringList snackbars;
};

TEST_F(AlertSettingsVMTest, AnEditEnablesSaveAndSavingSendsTheUntouchedValuesAsReadThenLeaves)
{
    open();
    EXPECT_EQ(local().priority, 3);
    EXPECT_EQ(local().reminderInterval, 2);
    EXPECT_EQ(vm->saveButtonState.value(), SaveButtonState::disabled);

    vm->setSettingValue(T::priority, 4);
    EXPECT_EQ(vm->saveButtonState.value(), SaveButtonState::enabled);
    EXPECT_FALSE(vm->onGoBack());
    vm->setSettingValue(T::priority, 3);
    EXPECT_EQ(vm->saveButtonState.value(), SaveButtonState::disabled);

    vm->setSettingValue(T::minvolume, 40);
    ASSERT_TRUE(testsupport::resultOf(vm->saveUpdatedSetting()));
    const ordered_json sent = lastUpdate();
    EXPECT_EQ(sent["alertSettings"]["minVol"], 40);
    EXPECT_TRUE(sent["alertSettings"]["tone"].is_null());
    // 90 seconds are not whole minutes, and the reminder was not edited.
    EXPECT_EQ(sent["reminderInterval"], 90);
    EXPECT_EQ(sent["escalateOthersOnAccept"], true);
    EXPECT_TRUE(waitFor([&] { return NavigationMgr::instance().router().location() == QStringLiteral("/login"); }));
}

TEST_F(AlertSettingsVMTest, AReloadKeepsUnsavedEditsAndMovesOnlyTheServerCopy)
{
    open();
    auto repo = testsupport::HeldRepo(NotificationProfileSettingsRepo::acquire(QStringLiteral("p1")));

    // Without edits a reload shows the new values.
    app.backend.on("GET", categoryPath, FakeAnswer::json(categoryAnswer(5)));
    testsupport::resultOf(repo->refresh());
    ASSERT_TRUE(waitFor([&] { return local().priority == 5; }));

    // With an edit the edit stays and the button compares with the new copy.
    vm->setSettingValue(T::priority, 7);
    app.backend.on("GET", categoryPath, FakeAnswer::json(categoryAnswer(7)));
    testsupport::resultOf(repo->refresh());
    ASSERT_TRUE(waitFor([&] { return vm->serverSettings().priority == 7; }));
    EXPECT_EQ(local().priority, 7);
    EXPECT_EQ(vm->saveButtonState.value(), SaveButtonState::disabled);
}

TEST_F(AlertSettingsVMTest, AFailedSaveStaysWithItsEditsAndShowsTheError)
{
    open();
    app.backend.on("PATCH", categoryPath, FakeAnswer::text("changed meanwhile", 409));
    vm->setSettingValue(T::behavior, QStringLiteral("Disabled"));
    EXPECT_FALSE(testsupport::resultOf(vm->saveUpdatedSetting()));
    EXPECT_EQ(vm->saveButtonState.value(), SaveButtonState::enabled);
    EXPECT_EQ(local().behavior, NotificationBehaviorType::disabled);
    EXPECT_TRUE(waitFor([&] { return !snackbars.isEmpty(); }));
    EXPECT_EQ(NavigationMgr::instance().router().location(), QStringLiteral("/setup"));
}

TEST_F(AlertSettingsVMTest, AFailedLoadShowsTheErrorAndRetryLoadsAgain)
{
    app.backend.on("GET", categoryPath, FakeAnswer::text("gone", 404));
    vm = std::make_unique<NotificationAlertSettingsVM>(QStringLiteral("p1"), QStringLiteral("14"));
    ASSERT_TRUE(waitFor([&] { return vm->localSettings.value().hasError(); }));
    app.backend.on("GET", categoryPath, FakeAnswer::json(categoryAnswer(2, 60, "4")));
    vm->refresh();
    EXPECT_TRUE(vm->localSettings.value().isLoading());
    ASSERT_TRUE(waitFor([&] { return vm->localSettings.value().hasData(); }));
    EXPECT_EQ(local().ringtone, 4);
    EXPECT_TRUE(vm->onGoBack());
}

} // namespace

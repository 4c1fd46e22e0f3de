/*
 * Tests the alert settings view model against a fake back end: a GET fills the server copy and the
 * local copy, edits change the local one, and a save sends a PATCH. The save button follows from
 * comparing the two copies: disabled while they agree, enabled while they differ, and loading
 * while a save runs. Tests change what the server says by registering a new answer for the same
 * path. Whether the screen has left is read from the router: "/setup" means it stayed, "/login"
 * that it went.
 */
#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "repositories/AllCustomCategoriesRepo.h"
#include "repositories/NotificationProfileSettingsRepo.h"
#include "screens/profiles/NotificationAlertSettingsVM.h"
#include "support/AwaitTask.h"
#include "support/ConfigurationAnswers.h"
#include "support/HeldRepo.h"
#include "support/ServerBackedApp.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using testsupport::FakeAnswer;
using testsupport::FakeRequest;
using testsupport::waitFor;
using nlohmann::ordered_json;
using T = NotificationSettingType;

namespace {

const QByteArray categoryPath = "/config/profiles/p1/categories/14";

// The tone is inserted as raw JSON: "null" gives a null and "4" the number 4. categoryAnswer(3)
// thus has priority 3, no tone and a reminder of 90 seconds.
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
        // Cancelled first, because the listener appends to a member of this fixture.
        errors.cancel();
        // Null when a test ended before it made its view model.
        if (vm)
            vm->dispose();
    }

    void open()
    {
        // Returns only when the first load has brought data, which local() needs.
        vm = std::make_unique<NotificationAlertSettingsVM>(QStringLiteral("p1"), QStringLiteral("14"));
        ASSERT_TRUE(waitFor([&] { return vm->localSettings.value().hasData(); }));
    }
    // Call only while localSettings holds data; in the loading and error states there is nothing
    // to refer to.
    const NotificationAlertSettingsModel &local() const { return *vm->localSettings.value().data(); }
    ordered_json lastUpdate() const
    {
        // The body of the latest PATCH, or a null value when none was sent.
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
    // The screen counts in minutes: 90 seconds are 1.5 minutes and show as 2.
    EXPECT_EQ(local().reminderInterval, 2);
    EXPECT_EQ(vm->saveButtonState.value(), SaveButtonState::disabled);

    vm->setSettingValue(T::priority, 4);
    EXPECT_EQ(vm->saveButtonState.value(), SaveButtonState::enabled);
    // False while there are unsaved edits.
    EXPECT_FALSE(vm->onGoBack());
    // Back at the server's value: the button compares values and does not remember that something
    // was touched.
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
    // A refresh of the profile makes the open view model load its category again.
    testsupport::resultOf(repo->refresh());
    ASSERT_TRUE(waitFor([&] { return local().priority == 5; }));

    // With an edit the edit stays and the button compares with the new copy.
    vm->setSettingValue(T::priority, 7);
    // The server now has the same 7 as the edit, so the two copies agree and the button must go
    // off.
    app.backend.on("GET", categoryPath, FakeAnswer::json(categoryAnswer(7)));
    testsupport::resultOf(repo->refresh());
    // Waits on the server copy, as the local priority is 7 already and would not show that the
    // reload arrived.
    ASSERT_TRUE(waitFor([&] { return vm->serverSettings().priority == 7; }));
    EXPECT_EQ(local().priority, 7);
    EXPECT_EQ(vm->saveButtonState.value(), SaveButtonState::disabled);
}

TEST_F(AlertSettingsVMTest, AFailedSaveStaysWithItsEditsAndShowsTheError)
{
    open();
    app.backend.on("PATCH", categoryPath, FakeAnswer::text("changed meanwhile", 409));
    vm->setSettingValue(T::behavior, QStringLiteral("Disabled"));
    // A refused save returns false, and the checks below require the edit and the enabled button
    // to survive it.
    EXPECT_FALSE(testsupport::resultOf(vm->saveUpdatedSetting()));
    EXPECT_EQ(vm->saveButtonState.value(), SaveButtonState::enabled);
    // The behaviour is set by its label and read back as the enum value.
    EXPECT_EQ(local().behavior, NotificationBehaviorType::disabled);
    EXPECT_TRUE(waitFor([&] { return !snackbars.isEmpty(); }));
    EXPECT_EQ(NavigationMgr::instance().router().location(), QStringLiteral("/setup"));
}

TEST_F(AlertSettingsVMTest, AFailedLoadShowsTheErrorAndRetryLoadsAgain)
{
    app.backend.on("GET", categoryPath, FakeAnswer::text("gone", 404));
    vm = std::make_unique<NotificationAlertSettingsVM>(QStringLiteral("p1"), QStringLiteral("14"));
    ASSERT_TRUE(waitFor([&] { return vm->localSettings.value().hasError(); }));
    // The new answer must be in place before refresh() asks for it.
    app.backend.on("GET", categoryPath, FakeAnswer::json(categoryAnswer(2, 60, "4")));
    vm->refresh();
    // Checked without waiting: refresh() must show loading before it returns.
    EXPECT_TRUE(vm->localSettings.value().isLoading());
    ASSERT_TRUE(waitFor([&] { return vm->localSettings.value().hasData(); }));
    EXPECT_EQ(local().ringtone, 4);
    EXPECT_TRUE(vm->onGoBack());
}

TEST_F(AlertSettingsVMTest, AFailedReloadKeepsTheEditsAndTellsOfItBesideThem)
{
    open();
    auto repo = testsupport::HeldRepo(NotificationProfileSettingsRepo::acquire(QStringLiteral("p1")));
    vm->setSettingValue(T::priority, 8);
    app.backend.on("GET", categoryPath, FakeAnswer::text("down", 503));
    // The opening has already sent requests, so the wait below looks for one more than this count
    // instead of a fixed number.
    const int asked = app.backend.count("GET", categoryPath);
    testsupport::resultOf(repo->refresh());
    ASSERT_TRUE(waitFor([&] { return app.backend.count("GET", categoryPath) > asked && !snackbars.isEmpty(); }));
    EXPECT_EQ(snackbars.last(), QStringLiteral("Could not reload the settings; your changes are kept"));
    ASSERT_TRUE(vm->localSettings.value().hasData());
    EXPECT_EQ(local().priority, 8);
    EXPECT_EQ(vm->saveButtonState.value(), SaveButtonState::enabled);

    // Without edits a failed reload shows the failure in their place.
    vm->setSettingValue(T::priority, 3);
    testsupport::resultOf(repo->refresh());
    EXPECT_TRUE(waitFor([&] { return vm->localSettings.value().hasError(); }));
}

// Loads start at the opening and at each publication of the profile; an
// older one that answers last must not put its values on the screen, nor
// give the next save the old values as the server copy.
TEST_F(AlertSettingsVMTest, TheLoadStartedLastWinsOverAnOlderSlowerAnswer)
{
    constexpr int slowMs = 400;
    QElapsedTimer sinceFirst;
    // The timer doubles as the mark of the first request: it is invalid until that one starts it.
    // The first answer carries priority 1 and takes 400 ms; later ones carry 9 and come at once.
    app.backend.on("GET", categoryPath, [&](const FakeRequest &) {
        if (!sinceFirst.isValid()) {
            sinceFirst.start();
            return FakeAnswer::json(categoryAnswer(1)).after(slowMs);
        }
        return FakeAnswer::json(categoryAnswer(9));
    });
    open();
    // The first data may come from either load, so this waits for the later one's value.
    ASSERT_TRUE(waitFor([&] { return local().priority == 9; }));
    // Past the slow answer, and one more request through the same client
    // behind it.
    ASSERT_TRUE(waitFor([&] { return sinceFirst.elapsed() > slowMs + 200; }));
    auto repo = testsupport::HeldRepo(NotificationProfileSettingsRepo::acquire(QStringLiteral("p1")));
    ASSERT_TRUE(testsupport::resultOf(repo->getCategorySettings(QStringLiteral("14"))).success);
    // The slow load, the load that brought 9 and the direct request just above make three; fewer
    // would mean that no two loads had overlapped.
    EXPECT_GE(app.backend.count("GET", categoryPath), 3);
    EXPECT_EQ(local().priority, 9);
    // The server copy is checked as well, since the next save compares with it.
    EXPECT_EQ(vm->serverSettings().priority, 9);
    EXPECT_EQ(vm->saveButtonState.value(), SaveButtonState::disabled);
}

TEST_F(AlertSettingsVMTest, ApplyStaysBusyUntilTheSaveEndsWhateverHappensMeanwhile)
{
    open();
    auto repo = testsupport::HeldRepo(NotificationProfileSettingsRepo::acquire(QStringLiteral("p1")));
    // The 600 ms leave time for an edit, a reload and a second save while the first is still open.
    app.backend.on("PATCH", categoryPath, FakeAnswer::statusOnly(200).after(600));
    vm->setSettingValue(T::priority, 4);
    testsupport::RunningTask<bool> saving(vm->saveUpdatedSetting());
    // Once the request has reached the back end, its answer is pending and the save is surely
    // under way.
    ASSERT_TRUE(waitFor([&] { return app.backend.count("PATCH", categoryPath) == 1; }));
    EXPECT_EQ(vm->saveButtonState.value(), SaveButtonState::loading);

    // An edit and a reload meanwhile recompute the button; it stays busy, and
    // a second save sends nothing beside the first.
    vm->setSettingValue(T::minvolume, 20);
    EXPECT_EQ(vm->saveButtonState.value(), SaveButtonState::loading);
    const int asked = app.backend.count("GET", categoryPath);
    testsupport::resultOf(repo->refresh());
    ASSERT_TRUE(waitFor([&] { return app.backend.count("GET", categoryPath) > asked; }));
    // The second save returns false, and the count of one PATCH below shows that it sent nothing.
    EXPECT_FALSE(testsupport::resultOf(vm->saveUpdatedSetting()));
    EXPECT_EQ(vm->saveButtonState.value(), SaveButtonState::loading);

    ASSERT_TRUE(saving.wait());
    // The result tells that the save succeeded, not that the screen left.
    EXPECT_TRUE(saving.result());
    EXPECT_EQ(app.backend.count("PATCH", categoryPath), 1);
    // The edit made meanwhile was not sent: the screen stays with it.
    EXPECT_EQ(local().minVolume, 20);
    EXPECT_EQ(vm->saveButtonState.value(), SaveButtonState::enabled);
    // Lets queued events run first, so that a leave still waiting in the queue would show in the
    // location.
    QCoreApplication::processEvents();
    EXPECT_EQ(NavigationMgr::instance().router().location(), QStringLiteral("/setup"));

    app.backend.on("PATCH", categoryPath, FakeAnswer::statusOnly(200));
    ASSERT_TRUE(testsupport::resultOf(vm->saveUpdatedSetting()));
    EXPECT_EQ(lastUpdate()["alertSettings"]["minVol"], 20);
    // The second update carries the priority saved before together with the new volume.
    EXPECT_EQ(lastUpdate()["alertSettings"]["priority"], 4);
    EXPECT_TRUE(waitFor([&] { return NavigationMgr::instance().router().location() == QStringLiteral("/login"); }));
}

TEST_F(AlertSettingsVMTest, ACustomCategoryIsTitledByItsOwnName)
{
    // Served before the view model is made, so that its own loads can find them.
    app.backend.on("GET", "/categories/version", FakeAnswer::text("v1"));
    app.backend.on("GET", "/categories/custom",
                   FakeAnswer::json(testsupport::customCategoriesAnswer({testsupport::customCategory("custom-falls")})));
    app.backend.on("GET", "/config/profiles/p1/categories/custom-falls", FakeAnswer::json(categoryAnswer(3)));
    vm = std::make_unique<NotificationAlertSettingsVM>(QStringLiteral("p1"), QStringLiteral("custom-falls"));
    // The session may have loaded the custom categories before they were served.
    auto custom = testsupport::HeldRepo(AllCustomCategoriesRepo::acquire());
    custom->refresh();
    // The title is the category's own name, "Fall risk", followed by "Settings". It is polled,
    // because the names arrive after the view model was made.
    EXPECT_TRUE(waitFor([&] { return vm->title() == QStringLiteral("Fall risk Settings"); })) << vm->title().toStdString();
}

} // namespace

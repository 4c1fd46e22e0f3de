/*
 * Runs the same tests over two settings view models, against a fake backend and a broker. A
 * SettingsScreenCase carries what differs between the screens, such as path, write method, topic
 * and answers. SetUp() puts the first answer in place, builds the view model and wraps it in a
 * Driver, through which the tests act on either one. They then change the backend's answers,
 * publish change messages or refresh, and check which of two things moved: the values being edited
 * or the server copy they are compared with. An answer has to be set before the request that
 * should get it.
 */
#include "core/LocalizationInitializer.h"
#include "integration/ConfigScreensSession.h"
#include "screens/settings/NotificationSystemSettingsViewVM.h"
#include "screens/settings/UserManagementSettingsVM.h"
#include "support/AwaitTask.h"
#include "support/QtPrinters.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

namespace {

using testsupport::FakeAnswer;
using testsupport::resultOf;
using testsupport::waitFor;

// Both settings screens work alike; each case drives one view model through
// the same steps by its first setting.
struct SettingsScreenCase
{
    const char *name;
    QByteArray path;
    QByteArray writeMethod;
    QString topic;
    QByteArray answer;        // first value 24
    QByteArray changedAnswer; // first value 48, as someone else saved it
    QByteArray otherChange;   // first value 24, a later value changed
    const char *firstKey;     // as written
    std::function<std::unique_ptr<QObject>()> make;
};

// The operations of one view model as plain functions, so that a test body need not know its
// class. They are empty until driverOf() fills them.
struct Driver
{
    std::function<int()> first;
    std::function<void(int)> setFirst;
    std::function<bool()> canApply;
    std::function<bool()> isSaving;
    std::function<QmlDataState()> state;
    std::function<void()> reset;
    std::function<QCoro::Task<bool>()> apply;
    std::function<QCoro::Task<void>()> refresh;
    std::function<void()> dispose;
};

template <typename VM>
Driver driverOf(VM *vm, void (VM::*setter)(int), int (VM::*getter)() const)
{
    // Each function holds the bare pointer, so none may be called once the view model is gone.
    return Driver{
        .first = [vm, getter] { return (vm->*getter)(); },
        .setFirst = [vm, setter](int v) { (vm->*setter)(v); },
        .canApply = [vm] { return vm->canApply(); },
        .isSaving = [vm] { return vm->isSaving(); },
        .state = [vm] { return vm->dataState(); },
        .reset = [vm] { vm->resetToServerSettings(); },
        .apply = [vm] { return vm->applyChanges(); },
        .refresh = [vm] { return vm->refresh(); },
        .dispose = [vm] { vm->dispose(); },
    };
}

SettingsScreenCase systemCase()
{
    return {.name = "system",
            .path = "/config/notificationsettings",
            .writeMethod = "PATCH",
            .topic = QStringLiteral("api/config/notificationsettings"),
            .answer = R"({"notificationTtl":24,"notDeliveredEscalationTimePeriond":5,"maxRestartTimeForRecovery":10})",
            .changedAnswer = R"({"notificationTtl":48,"notDeliveredEscalationTimePeriond":5,"maxRestartTimeForRecovery":10})",
            .otherChange = R"({"notificationTtl":24,"notDeliveredEscalationTimePeriond":9,"maxRestartTimeForRecovery":10})",
            .firstKey = "notificationTtl",
            .make = [] { return std::make_unique<NotificationSystemSettingsViewVM>(); }};
}

SettingsScreenCase userManagementCase()
{
    return {.name = "userManagement",
            .path = "/auth/settings",
            .writeMethod = "PUT",
            .topic = QStringLiteral("api/config/auth"),
            .answer = R"({"maxSessionDuration":24,"maxUserSessionCount":3})",
            .changedAnswer = R"({"maxSessionDuration":48,"maxUserSessionCount":3})",
            .otherChange = R"({"maxSessionDuration":24,"maxUserSessionCount":4})",
            .firstKey = "maxSessionDuration",
            .make = [] { return std::make_unique<UserManagementSettingsVM>(); }};
}

// GoogleTest finds this through the argument's namespace and prints the case's name instead of its
// raw bytes.
void PrintTo(const SettingsScreenCase &c, std::ostream *os)
{
    *os << c.name;
}

class SettingsScreensVM : public testsupport::ConfigScreensSession,
                          public ::testing::WithParamInterface<SettingsScreenCase>
{
protected:
    void SetUp() override
    {
        ConfigScreensSession::SetUp();
        const SettingsScreenCase &c = GetParam();
        // Set before the view model exists, because its first load starts without a call from
        // here.
        backend.on("GET", c.path, FakeAnswer::json(c.answer));
        object = c.make();
        // A further screen needs its own branch here, or its Driver stays empty and calling it
        // throws.
        if (auto *s = qobject_cast<NotificationSystemSettingsViewVM *>(object.get()))
            vm = driverOf(s, &NotificationSystemSettingsViewVM::updateTtl, &NotificationSystemSettingsViewVM::notificationTtl);
        else if (auto *u = qobject_cast<UserManagementSettingsVM *>(object.get()))
            vm = driverOf(u, &UserManagementSettingsVM::updateSessionDuration, &UserManagementSettingsVM::maxSessionDuration);
        EXPECT_FALSE(vm.state().hasData());
        ASSERT_TRUE(waitFor([&] { return vm.state().hasData(); }));
        // A change message published before the subscription stands could be missed, so the tests
        // start only after it.
        ASSERT_TRUE(broker.waitForSubscription(c.topic));
    }
    void TearDown() override
    {
        // TearDown() runs even if SetUp() stopped early, when the Driver may still be empty.
        // Disposal comes before the base class takes the session down.
        if (vm.dispose)
            vm.dispose();
        ConfigScreensSession::TearDown();
    }
    int gets() const { return backend.count("GET", GetParam().path); }
    QList<nlohmann::json> writes() const
    {
        QList<nlohmann::json> out;
        // The false turns parse exceptions off: a malformed body still counts as a write, in the
        // form of a discarded value.
        for (const auto &r : backend.requestsTo(GetParam().writeMethod, GetParam().path))
            out << nlohmann::json::parse(r.body.toStdString(), nullptr, false);
        return out;
    }
    // Both screens report a failed save with this same text.
    QString saveFailedText() const
    {
        return LocalizationInitializer::instance().appStrings().failedToSaveSystemSettings();
    }

    std::unique_ptr<QObject> object;
    Driver vm;
};

TEST_P(SettingsScreensVM, EditsEnableApplyAndResetRestoresTheServerValuesWithoutARequest)
{
    EXPECT_EQ(vm.first(), 24);
    EXPECT_FALSE(vm.canApply());
    vm.setFirst(30);
    EXPECT_EQ(vm.first(), 30);
    EXPECT_TRUE(vm.canApply());
    // Back to the server's value: nothing to apply.
    vm.setFirst(24);
    EXPECT_FALSE(vm.canApply());

    vm.setFirst(31);
    // Resetting works from the copy already held, so 31 goes back to 24 while the count of GETs
    // stays as it is.
    const int before = gets();
    vm.reset();
    EXPECT_EQ(vm.first(), 24);
    EXPECT_FALSE(vm.canApply());
    EXPECT_EQ(gets(), before);
    EXPECT_TRUE(writes().isEmpty());
}

TEST_P(SettingsScreensVM, ASaveIsConfirmedByTheReloadItsChangeMessageCauses)
{
    const SettingsScreenCase &c = GetParam();
    backend.on(c.writeMethod, c.path, acceptAndTell(c.topic));
    vm.setFirst(48);
    // Started but not awaited yet, so that the state in the middle of the save can be checked.
    testsupport::RunningTask<bool> saving(vm.apply());
    EXPECT_TRUE(vm.isSaving());
    EXPECT_FALSE(vm.canApply());
    ASSERT_TRUE(saving.wait());
    EXPECT_TRUE(saving.result());
    EXPECT_FALSE(vm.isSaving());
    ASSERT_EQ(writes().size(), 1);
    EXPECT_EQ(writes()[0][c.firstKey], 48);

    // The server now holds what was saved; its change message reloads it.
    backend.on("GET", c.path, FakeAnswer::json(c.changedAnswer));
    // Counted after the save has ended; the wait below needs a GET later than that.
    const int before = gets();
    ASSERT_TRUE(waitFor([&] { return gets() > before; }));
    // first() has read 48 since the edit; canApply() being false is what says the server copy no
    // longer differs.
    EXPECT_TRUE(waitFor([&] { return vm.first() == 48 && !vm.canApply(); }));
    EXPECT_TRUE(messages.empty());
}

TEST_P(SettingsScreensVM, ARefusedSaveKeepsTheEditsAndReportsItsStatus)
{
    const SettingsScreenCase &c = GetParam();
    backend.on(c.writeMethod, c.path, FakeAnswer::text("down", 500));
    vm.setFirst(40);
    EXPECT_FALSE(resultOf(vm.apply()));
    EXPECT_EQ(vm.first(), 40);
    EXPECT_TRUE(vm.canApply());
    ASSERT_TRUE(errorShown(saveFailedText()));
    EXPECT_TRUE(messages.back().errorDetails.value_or(QString()).startsWith(QStringLiteral("500")));
}

TEST_P(SettingsScreensVM, AChangeFromElsewhereReplacesUneditedValuesAndOnlyMovesTheServerCopyUnderEdits)
{
    const SettingsScreenCase &c = GetParam();
    backend.on("GET", c.path, FakeAnswer::json(c.changedAnswer));
    ASSERT_TRUE(publish(c.topic));
    ASSERT_TRUE(waitFor([&] { return vm.first() == 48; }));
    EXPECT_FALSE(vm.canApply());

    vm.setFirst(30);
    backend.on("GET", c.path, FakeAnswer::json(c.otherChange));
    const int before = gets();
    ASSERT_TRUE(publish(c.topic));
    ASSERT_TRUE(waitFor([&] { return gets() > before; }));
    // The edit hides the new server value, so there is no visible change to wait for; the
    // condition never holds and the event loop runs for the full 200 ms.
    waitFor([] { return false; }, 200); // the reload's answer reaches the view model
    EXPECT_EQ(vm.first(), 30);
    EXPECT_TRUE(vm.canApply());
    // Reset now gives the newest server values.
    vm.reset();
    // The server's first value went 24, 48, 24: getting 48 here would mean that the last reload
    // never reached the view model.
    EXPECT_EQ(vm.first(), 24);
}

TEST_P(SettingsScreensVM, AFailedReloadUnderEditsKeepsThemAndShowsTheError)
{
    const SettingsScreenCase &c = GetParam();
    vm.setFirst(33);
    backend.on("GET", c.path, FakeAnswer::text("down", 503));
    QCoro::waitFor(vm.refresh());
    EXPECT_TRUE(vm.state().hasData());
    EXPECT_EQ(vm.first(), 33);
    // No server copy to compare against or go back to until a load succeeds.
    EXPECT_FALSE(vm.canApply());
    EXPECT_TRUE(errorShown(LocalizationInitializer::instance().appStrings().settingsReloadFailed()));

    backend.on("GET", c.path, FakeAnswer::json(c.answer));
    QCoro::waitFor(vm.refresh());
    // The load brought 24, but the edit of 33 outlives it, and as the two differ it can be applied
    // again.
    EXPECT_EQ(vm.first(), 33);
    EXPECT_TRUE(vm.canApply());
}

TEST_P(SettingsScreensVM, AFailedLoadWithoutEditsShowsTheErrorAndRetryLoads)
{
    const SettingsScreenCase &c = GetParam();
    backend.on("GET", c.path, FakeAnswer::text("down", 500));
    QCoro::waitFor(vm.refresh());
    // With no edits to protect, the failed load gives up the earlier data for an error with its
    // status.
    EXPECT_FALSE(vm.state().hasData());
    EXPECT_TRUE(vm.state().hasError());
    EXPECT_EQ(vm.state().statusCode(), 500);
    vm.setFirst(5); // nothing to edit
    EXPECT_FALSE(vm.state().hasData());

    backend.on("GET", c.path, FakeAnswer::json(c.answer));
    QCoro::waitFor(vm.refresh());
    // 24 and not 5: the value set while there was no data was not kept.
    EXPECT_EQ(vm.first(), 24);
}

// The names become test name suffixes, so they must be unique and hold just letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Screens, SettingsScreensVM, ::testing::Values(systemCase(), userManagementCase()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

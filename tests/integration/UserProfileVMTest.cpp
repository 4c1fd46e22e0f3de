/*
 * Runs the profile's view model through a settings change and a log-off, checking both what the
 * user sees and what the server receives. The set-up depends on its order: the broker must run
 * before its address can be remembered, and the stored session must exist before the program
 * starts, because the start is what signs the user in. Both tests register the back end's answer
 * before acting, check the local effect straight away and look at the request body afterwards.
 */
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/session/AuthenticationMgr.h"
#include "screens/userprofile/UserProfileVM.h"
#include "support/BrokerLauncher.h"
#include "support/ServerBackedApp.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

using testsupport::FakeAnswer;
using testsupport::waitFor;

namespace {

nlohmann::json bodyOf(const testsupport::FakeRequest &request)
{
    // With exceptions turned off, a body that is not JSON gives a discarded value, which equals no
    // expected object, so the comparison fails instead of the parse throwing.
    return nlohmann::json::parse(request.body.toStdString(), nullptr, false);
}

// The profile's view model in a session restored at start-up, against the
// fake back end over HTTP and the real broker.
class UserProfileVMTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        ASSERT_TRUE(app.rememberServer(QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port())));
        app.env.storeSession(QStringLiteral("nurse.one"));
        app.env.memoryStore->entries.insert(QStringLiteral("StorageKey.userDisplayName"), QStringLiteral("Nurse One"));
        ASSERT_TRUE(app.env.start().ok());
        ASSERT_TRUE(AuthenticationMgr::instance().isSignedIn());
        vm = std::make_unique<UserProfileVM>();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when an assertion stopped SetUp, so the view model may
        // not exist yet.
        if (vm)
            vm->dispose();
    }

    // Destruction runs in reverse order: the view model goes first, then the program, and the
    // broker last.
    testsupport::BrokerLauncher broker;
    testsupport::ServerBackedApp app;
    std::unique_ptr<UserProfileVM> vm;
};

TEST_F(UserProfileVMTest, TheTimestampSettingChangesAtOnceAndIsSentToTheServer)
{
    EXPECT_EQ(vm->displayName(), QStringLiteral("Nurse One"));
    ASSERT_TRUE(vm->isRelativeTimeValue());
    app.backend.on("PUT", "/user/settings", FakeAnswer::statusOnly(200));
    QSignalSpy changed(vm.get(), &UserProfileVM::isRelativeTimeChanged);

    vm->changeRelativeTimeDisplay(false);
    EXPECT_FALSE(vm->isRelativeTimeValue());
    EXPECT_FALSE(AuthenticationMgr::instance().userSettingsMgr().isRelativeTime.value());
    EXPECT_EQ(changed.count(), 1);

    // The local value has already changed by now; the PUT goes out asynchronously and has to be
    // waited for.
    ASSERT_TRUE(waitFor([&] { return app.backend.count("PUT", "/user/settings") == 1; }));
    EXPECT_EQ(bodyOf(app.backend.requestsTo("PUT", "/user/settings")[0]),
              nlohmann::json::parse(R"({"isRelativeTime":false})"));
}

TEST_F(UserProfileVMTest, LogOffIsShownAtOnceAndEndsTheSessionTheUserAskedFor)
{
    app.backend.on("POST", "/auth/logoff", FakeAnswer::statusOnly(200));
    // The task is kept instead of being awaited at once, so that the flag can be read while the
    // log-off is still running.
    QCoro::Task<void> running = vm->logOff();
    EXPECT_TRUE(vm->isLoggingOff());
    QCoro::waitFor(std::move(running));

    ASSERT_EQ(app.backend.count("POST", "/auth/logoff"), 1);
    EXPECT_EQ(bodyOf(app.backend.requestsTo("POST", "/auth/logoff")[0]),
              nlohmann::json::parse(R"({"refreshToken":"refresh-1","username":"nurse.one"})"));
    EXPECT_EQ(NavigationMgr::instance().router().location(), QStringLiteral("/login"));
    EXPECT_FALSE(AuthenticationMgr::instance().isSignedIn());
    // A log-off the user asked for plays no disconnect sound: the one player
    // is the session's ringtone queue's.
    EXPECT_EQ(app.env.audioPlayersMade(), 1);
    // The screen goes with the session; the flag is never reset.
    EXPECT_TRUE(vm->isLoggingOff());
}

} // namespace

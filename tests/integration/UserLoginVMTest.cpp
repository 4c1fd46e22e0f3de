/*
 * Drives the login view model through whole sign-ins against a fake HTTP back end and checks what
 * the screen would show, what was sent and where the app ends up. The fixture starts the app; a
 * test then sets the answer of `POST /auth/login`, makes a view model, fills its fields and runs
 * the `login()` coroutine to its end. The answer has to be set before `login()`, as that call
 * sends the request. Session and route are read from the `AuthenticationMgr` and `NavigationMgr`
 * singletons, so they outlast a single view model. Each view model is disposed before it is
 * destroyed.
 */
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/session/AuthenticationMgr.h"
#include "app/storage/ConnectionInfoStorage.h"
#include "core/AppStringsEn.h"
#include "core/AppStringsEs.h"
#include "screens/login/UserLoginVM.h"
#include "support/BrokerLauncher.h"
#include "support/ScopedAppStrings.h"
#include "support/ServerBackedApp.h"
#include "support/SignInAnswer.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

using testsupport::FakeAnswer;
using testsupport::waitFor;

namespace {

// The claim is lower case while the success test types `Nurse.One`, which makes the two spellings
// distinguishable in its checks.
const QByteArray nurseToken = testsupport::jwtWithClaims(R"({"unique_name":"nurse.one"})");

// The login screen's view model against the fake back end over HTTP.
class UserLoginVMTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, though `TearDown()` still runs.
    void SetUp() override { ASSERT_TRUE(app.start()); }
    void TearDown() override
    {
        // Null when the test made its view model itself, or when `SetUp()` failed.
        if (vm)
            vm->dispose();
    }

    // Meant for one call per test: a second would destroy the first view model without `dispose()`
    // and leave its reference dangling.
    UserLoginVM &make(std::optional<QString> logOffReason = std::nullopt)
    {
        vm = std::make_unique<UserLoginVM>(std::move(logOffReason));
        return *vm;
    }
    void answerSignIn(const FakeAnswer &answer) { app.backend.on("POST", "/auth/login", answer); }
    int signInRequests() const { return app.backend.count("POST", "/auth/login"); }

    // Declared before `vm`, so it is destroyed after it and the view model does not outlive the
    // app it works with.
    testsupport::ServerBackedApp app;
    std::unique_ptr<UserLoginVM> vm;
};

TEST_F(UserLoginVMTest, ANameOfBlanksIsRefusedAndNothingIsSent)
{
    UserLoginVM &login = make();
    // Checked on interaction, not before.
    EXPECT_EQ(login.usernameError(), QString());
    login.setUsername(QStringLiteral("a"));
    EXPECT_EQ(login.usernameError(), QString());
    login.setUsername(QStringLiteral("   "));
    EXPECT_EQ(login.usernameError(), QStringLiteral("Please enter a username"));

    // `login()` ends by itself on a refused name: the state is still the start state, not loading
    // and without a message.
    QCoro::waitFor(login.login());
    EXPECT_EQ(login.screenState.value(), LoginScreenState::start());
    EXPECT_TRUE(app.backend.requests().isEmpty());

    // Pressing Login without having typed shows the error too.
    UserLoginVM untouched;
    QCoro::waitFor(untouched.login());
    EXPECT_EQ(untouched.usernameError(), QStringLiteral("Please enter a username"));
    EXPECT_TRUE(app.backend.requests().isEmpty());
    // `TearDown()` knows only `vm`, so a view model made in the test body is disposed by hand.
    untouched.dispose();
}

// A row of the failure table: the answer to the sign-in, the language in use and the message
// expected for that pair. `name` becomes part of the test's name, so it must be unique and made of
// characters gtest accepts there.
struct FailureCase
{
    const char *name;
    FakeAnswer answer;
    bool spanish;
    QString message;
};

// gtest finds this overload by argument type and prints the row's name instead of the struct's
// bytes.
void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class UserLoginVMFailureTest : public UserLoginVMTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(UserLoginVMFailureTest, ShowsWhyAndKeepsBothFields)
{
    const FailureCase &c = GetParam();
    // In place before the view model is made, so that its texts come in the row's language. The
    // cast gives both branches of the conditional one type; two `shared_ptr`s to different classes
    // would not compile.
    testsupport::ScopedAppStrings strings(c.spanish ? std::shared_ptr<const AppStrings>(std::make_shared<AppStringsEs>())
                                                    : std::make_shared<AppStringsEn>());
    answerSignIn(c.answer);
    UserLoginVM &login = make();
    // Blanks around both values show the difference: the name is sent trimmed, the password as
    // typed, and neither field is rewritten.
    login.setUsername(QStringLiteral("  nurse.one "));
    login.setPassword(QStringLiteral(" pw secret "));

    QCoro::waitFor(login.login());

    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(login.screenState.value(), (LoginScreenState{false, c.message}));
    EXPECT_EQ(login.username.value(), QStringLiteral("  nurse.one "));
    EXPECT_EQ(login.password.value(), QStringLiteral(" pw secret "));
    // Qt's HTTP layer sends once more over a connection closed without an answer.
    ASSERT_GE(signInRequests(), 1);
    // The assertion above guards the index. With a dropped connection there may be two requests,
    // and the first is as good as the second.
    const auto body = nlohmann::json::parse(app.backend.requestsTo("POST", "/auth/login")[0].body.toStdString());
    EXPECT_EQ(body["username"], "nurse.one");
    EXPECT_EQ(body["password"], " pw secret ");
    EXPECT_FALSE(AuthenticationMgr::instance().isSignedIn());
}

// A 401 has a text of its own, and 503 shows its phrase with the code. A dropped connection counts
// as 499, while 425 has no phrase and falls back to the general text. `TokenNamingNoUser` gets a
// token, but one whose claims are empty, and ends in that same general text.
INSTANTIATE_TEST_SUITE_P(
    Answers, UserLoginVMFailureTest,
    ::testing::Values(
        FailureCase{"WrongPassword", FakeAnswer::statusOnly(401), false, QStringLiteral("Username or password is incorrect")},
        FailureCase{"ServiceUnavailable", FakeAnswer::statusOnly(503), false, QStringLiteral("Service Unavailable (503)")},
        FailureCase{"RequestFailedOnItsWay", FakeAnswer::dropConnection(), false,
                    QStringLiteral("Client Closed Request (499)")},
        FailureCase{"CodeWithoutPhrase", FakeAnswer::statusOnly(425), false,
                    QStringLiteral("Unable to connect to the server")},
        FailureCase{"TokenNamingNoUser", FakeAnswer::json(testsupport::signInAnswer(testsupport::jwtWithClaims("{}"))),
                    false, QStringLiteral("Unable to connect to the server")},
        FailureCase{"SpanishWrongPassword", FakeAnswer::statusOnly(401), true,
                    QStringLiteral("Nombre de usuario o contraseña incorrectos")},
        FailureCase{"SpanishServiceUnavailable", FakeAnswer::statusOnly(503), true,
                    QStringLiteral("Servicio No Disponible (503)")},
        FailureCase{"SpanishCodeWithoutPhrase", FakeAnswer::statusOnly(425), true,
                    QStringLiteral("No se puede conectar al servidor")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UserLoginVMTest, ALogOffReasonShowsUntilTheNextAttemptWhichRunsOnlyOnce)
{
    const QString reason = QStringLiteral("Session expired. Please log in again.");
    UserLoginVM &login = make(reason);
    EXPECT_EQ(login.screenState.value(), (LoginScreenState{false, reason}));

    // The delay keeps the first attempt under way while the second is made.
    answerSignIn(FakeAnswer::statusOnly(401).after(300));
    login.setUsername(QStringLiteral("nurse.one"));
    // The coroutine runs up to its first wait within this call, so the loading state is there on
    // the next line without the event loop turning.
    QCoro::Task<void> first = login.login();
    EXPECT_EQ(login.screenState.value(), LoginScreenState::loading());
    QCoro::Task<void> second = login.login();
    // Ready at once: an attempt made while another runs returns without waiting, and the count
    // below shows that it sent nothing.
    EXPECT_TRUE(second.isReady());
    QCoro::waitFor(std::move(first));

    EXPECT_EQ(signInRequests(), 1);
    EXPECT_EQ(login.message(), QStringLiteral("Username or password is incorrect"));
}

TEST_F(UserLoginVMTest, OneErrorShowsAtATimeAndAServerSavedAnewClearsTheOldOne)
{
    UserLoginVM &login = make();
    answerSignIn(FakeAnswer::statusOnly(401));
    login.setUsername(QStringLiteral("nurse.one"));
    QCoro::waitFor(login.login());
    ASSERT_EQ(login.message(), QStringLiteral("Username or password is incorrect"));

    // The name's error takes the place of the sign-in's, typed or pressed.
    login.setUsername(QStringLiteral(" "));
    EXPECT_EQ(login.usernameError(), QStringLiteral("Please enter a username"));
    EXPECT_EQ(login.message(), QString());
    login.setUsername(QStringLiteral("nurse.one"));
    QCoro::waitFor(login.login());
    ASSERT_EQ(login.message(), QStringLiteral("Username or password is incorrect"));
    // Writes the value past `setUsername()`, which would have checked it, so here it is `login()`
    // that has to find the name empty.
    login.username.setValue(QString());
    QCoro::waitFor(login.login());
    EXPECT_EQ(login.usernameError(), QStringLiteral("Please enter a username"));
    EXPECT_EQ(login.message(), QString());

    // A server saved on the host-name screen: the message was about the old one.
    login.setUsername(QStringLiteral("nurse.one"));
    QCoro::waitFor(login.login());
    ASSERT_EQ(login.message(), QStringLiteral("Username or password is incorrect"));
    ConnectionInfo server;
    server.hostname = QStringLiteral("new.example");
    // Saved through a storage object of the test's own. The view model is not told directly, hence
    // the polling for its message to clear.
    ASSERT_TRUE(QCoro::waitFor(ConnectionInfoStorage().saveConnectionInfo(server)).ok());
    EXPECT_TRUE(waitFor([&] { return login.message().isEmpty(); }));
    EXPECT_EQ(login.username.value(), QStringLiteral("nurse.one"));
}

TEST_F(UserLoginVMTest, ASuccessLogsTheSignInAndGoesHomeStillLoading)
{
    testsupport::BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    // Starts the app again after `SetUp()`, this time with the address of a running broker, which
    // a signed-in session connects to.
    ASSERT_TRUE(app.start(QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port())));
    answerSignIn(FakeAnswer::json(testsupport::signInAnswer(nurseToken)));
    app.backend.on("PUT", "/user/settings", FakeAnswer::statusOnly(200));
    app.env.deviceInfo->info = Outcome<DeviceInfoSource::DeviceInfo>::success({{QStringLiteral("model"), QStringLiteral("T1")}});

    UserLoginVM &login = make();
    login.setUsername(QStringLiteral(" Nurse.One "));
    QCoro::waitFor(login.login());

    EXPECT_TRUE(AuthenticationMgr::instance().isSignedIn());
    // The log keeps template and arguments apart, so the search is for the unfilled template and
    // the values are compared separately. The name is logged trimmed but with the capitals typed.
    const auto &records = app.env.logger->records;
    const auto logged = std::find_if(records.begin(), records.end(), [](const auto &r) {
        return r.message == QStringLiteral("{username} Authenticated - Device Info: {model}");
    });
    ASSERT_NE(logged, records.end());
    EXPECT_EQ(logged->messageArgs, (QStringList{QStringLiteral("Nurse.One"), QStringLiteral("T1")}));
    EXPECT_TRUE(waitFor([] { return NavigationMgr::instance().router().location() == QStringLiteral("/home"); }))
        << NavigationMgr::instance().router().location().toStdString();
    // Success does not return the state to idle, so the form stays busy while the app leaves for
    // `/home`.
    EXPECT_EQ(login.screenState.value(), LoginScreenState::loading());

    // The login screen after a session the user did not end keeps their name;
    // after a log-off of their own the field is empty for the next user.
    UserLoginVM forced(QStringLiteral("You have been logged out by the system"));
    EXPECT_EQ(forced.username.value(), QStringLiteral("nurse.one"));
    // Made without a reason, unlike `forced`; that alone decides whether the remembered name is
    // filled in.
    UserLoginVM loggedOff;
    EXPECT_EQ(loggedOff.username.value(), QString());
    forced.dispose();
    loggedOff.dispose();
}

TEST_F(UserLoginVMTest, AViewModelGoneDuringTheSignInIgnoresItsEnd)
{
    answerSignIn(FakeAnswer::statusOnly(401).after(100));
    auto login = std::make_unique<UserLoginVM>();
    login->setUsername(QStringLiteral("nurse.one"));
    // Suspended on the 100 ms answer when the view model is disposed and destroyed. Waiting for
    // the task afterwards makes the coroutine resume with its view model gone.
    QCoro::Task<void> running = login->login();
    login->dispose();
    login.reset();
    QCoro::waitFor(std::move(running));
    EXPECT_EQ(signInRequests(), 1);
}

} // namespace

/*
 * Drives the login screen's QML through a ScreenTester and checks both what it shows and what
 * reaches the fake back end. Each test calls load(), which builds the view model, hands it to the
 * view as "vm" and waits until the login button is laid out; after that, fields are set and
 * buttons clicked by object name. A back-end answer has to be registered before the click that
 * sends its request. TearDown fails a test that left QML errors behind, then disposes of the view
 * model.
 */
#include "screens/login/UserLoginVM.h"
#include "support/ServerBackedApp.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QAccessible>
#include <QQuickItem>
#include <memory>
#include <gtest/gtest.h>

using testsupport::FakeAnswer;
using testsupport::waitFor;

namespace {

// TextInput's echo modes.
constexpr int echoNormal = 0;
constexpr int echoPassword = 2;

// The login screen with its view model, against the fake back end over HTTP.
class UserLoginScreen : public ::testing::Test
{
protected:
    // A fatal failure here makes the test framework skip the test body, so no screen is loaded
    // without a running back end.
    void SetUp() override { ASSERT_TRUE(app.start()); }
    void TearDown() override
    {
        EXPECT_EQ(screen.errors(), QString());
        // Still null when SetUp failed: TearDown runs then too, though load() was never reached.
        if (vm)
            vm->dispose();
    }

    // Called by the tests rather than SetUp because the log-off reason goes in through the view
    // model's constructor, before the view binds to it.
    void load(std::optional<QString> logOffReason = std::nullopt)
    {
        vm = std::make_unique<UserLoginVM>(std::move(logOffReason));
        ASSERT_TRUE(screen.load(QStringLiteral("screens/login/UserLoginView.qml"),
                                {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm.get())}}))
            << screen.errors().toStdString();
        ASSERT_TRUE(waitFor([&] { return shown("loginButton"); }));
    }

    // A missing item counts as not shown, so the helper also serves negative checks. The width
    // test rejects an item that is visible but not yet laid out.
    bool shown(const char *objectName) const
    {
        QQuickItem *item = screen.findItem(QString::fromLatin1(objectName));
        return item && item->isVisible() && item->width() > 0;
    }
    QQuickItem *item(const char *objectName) const { return screen.findItem(QString::fromLatin1(objectName)); }
    // The named item has to exist, as the pointer is used unchecked.
    QString text(const char *objectName) const { return item(objectName)->property("text").toString(); }
    // Where the form's controls sit, once laid out (a frame polishes the layouts).
    qreal loginButtonY()
    {
        EXPECT_TRUE(screen.renderFrame());
        // Scene coordinates, so a move of an enclosing layout shows up as well as one of the
        // button itself.
        return item("loginButton")->mapToScene(QPointF(0, 0)).y();
    }

    // Members are destroyed in reverse order: the view goes before the view model it is bound to,
    // and the back end goes last.
    testsupport::ServerBackedApp app;
    std::unique_ptr<UserLoginVM> vm;
    testsupport::ScreenTester screen;
};

TEST_F(UserLoginScreen, TheEyeButtonShowsAndHidesThePasswordKeepingIt)
{
    load();
    const auto echoMode = [&] { return item("passwordField")->property("echoMode").toInt(); };
    // The leading and inner spaces would reveal trimming, either by the toggle or on the way to
    // the view model.
    ASSERT_TRUE(screen.setText(QStringLiteral("passwordField"), QStringLiteral(" s3cret pw")));
    EXPECT_EQ(echoMode(), echoPassword);

    ASSERT_TRUE(screen.click(QStringLiteral("passwordVisibilityButton")));
    EXPECT_EQ(echoMode(), echoNormal);
    EXPECT_EQ(text("passwordField"), QStringLiteral(" s3cret pw"));

    ASSERT_TRUE(screen.click(QStringLiteral("passwordVisibilityButton")));
    EXPECT_EQ(echoMode(), echoPassword);
    EXPECT_EQ(text("passwordField"), QStringLiteral(" s3cret pw"));
    EXPECT_EQ(vm->password.value(), QStringLiteral(" s3cret pw"));
}

TEST_F(UserLoginScreen, SigningInDisablesLoginAndSpinsInAStatusAreaThatKeepsItsHeight)
{
    load();
    EXPECT_EQ(text("appVersionText"), QStringLiteral("Version: ") + QStringLiteral(KORIMBA_VERSION));
    // The window must be wider than the form; otherwise a form that merely filled it could pass
    // for one of fixed width.
    ASSERT_GT(screen.window()->width(), 500);
    EXPECT_EQ(item("loginForm")->width(), 400);
    // Measured with neither spinner nor message showing; the same 84 is expected again while
    // signing in and after the failure.
    EXPECT_EQ(item("loginStatusArea")->height(), 84);
    EXPECT_FALSE(shown("loginProgress"));
    EXPECT_FALSE(shown("loginMessage"));

    // A blank name: its error under the field, nothing sent.
    ASSERT_TRUE(screen.setText(QStringLiteral("usernameField"), QStringLiteral("  ")));
    ASSERT_TRUE(screen.click(QStringLiteral("loginButton")));
    EXPECT_TRUE(shown("usernameError"));
    EXPECT_EQ(text("usernameError"), QStringLiteral("Please enter a username"));
    EXPECT_TRUE(app.backend.requests().isEmpty());

    // Long enough that a loaded machine still checks the signing-in state before the answer.
    app.backend.on("POST", "/auth/login", FakeAnswer::statusOnly(401).after(1500));
    ASSERT_TRUE(screen.setText(QStringLiteral("usernameField"), QStringLiteral("nurse.one")));
    EXPECT_FALSE(shown("usernameError"));
    // Taken once the name error is gone, so the later positions are compared with a form in the
    // same state.
    const qreal buttonY = loginButtonY();
    ASSERT_TRUE(screen.click(QStringLiteral("loginButton")));
    EXPECT_FALSE(item("loginButton")->isEnabled());
    EXPECT_TRUE(shown("loginProgress"));
    EXPECT_FALSE(shown("loginMessage"));
    EXPECT_EQ(item("loginStatusArea")->height(), 84);
    EXPECT_EQ(loginButtonY(), buttonY);
    // A press while signing in sends nothing more.
    ASSERT_FALSE(screen.click(QStringLiteral("loginButton")));

    ASSERT_TRUE(waitFor([&] { return shown("loginMessage"); }));
    EXPECT_EQ(text("errorBoxText"), QStringLiteral("Username or password is incorrect"));
    EXPECT_TRUE(item("loginButton")->isEnabled());
    EXPECT_FALSE(shown("loginProgress"));
    EXPECT_EQ(loginButtonY(), buttonY);
    EXPECT_EQ(item("loginStatusArea")->height(), 84);
    // Lists the requests received, to explain a wrong count. A count of 1 also proves that the
    // press on the disabled button sent nothing.
    QStringList seen;
    for (const auto &r : app.backend.requests())
        seen << QString::fromLatin1(r.method + ' ' + r.target);
    EXPECT_EQ(app.backend.count("POST", "/auth/login"), 1) << seen.join(QStringLiteral(", ")).toStdString();
}

// What a screen reader is told of an error: an alert, which it announces as
// it shows, named by the error's text.
TEST_F(UserLoginScreen, TheErrorsAreAlertsNamedByTheirText)
{
    load();
    // Answers a marker text instead of failing on a null interface or a wrong role, so the
    // mismatch is readable in the test's output.
    const auto alert = [&](const char *objectName) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(item(objectName));
        return a && a->role() == QAccessible::AlertMessage ? a->text(QAccessible::Name)
                                                           : QStringLiteral("<not an alert>");
    };
    ASSERT_TRUE(screen.click(QStringLiteral("loginButton")));
    ASSERT_TRUE(shown("usernameError"));
    EXPECT_EQ(alert("usernameError"), QStringLiteral("Please enter a username"));

    app.backend.on("POST", "/auth/login", FakeAnswer::statusOnly(401));
    ASSERT_TRUE(screen.setText(QStringLiteral("usernameField"), QStringLiteral("nurse.one")));
    ASSERT_TRUE(screen.click(QStringLiteral("loginButton")));
    ASSERT_TRUE(waitFor([&] { return shown("loginMessage"); }));
    EXPECT_EQ(alert("loginMessage"), QStringLiteral("Username or password is incorrect"));
}

TEST_F(UserLoginScreen, TheCloseButtonHidesALogOffReasonAndTheFormStays)
{
    load(QStringLiteral("You have been logged out by the system"));
    ASSERT_TRUE(shown("loginMessage"));
    EXPECT_EQ(text("errorBoxText"), QStringLiteral("You have been logged out by the system"));
    // Measured while the message is showing; closing it must leave the button at this height.
    const qreal buttonY = loginButtonY();

    ASSERT_TRUE(screen.click(QStringLiteral("errorBoxClose")));
    EXPECT_FALSE(shown("loginMessage"));
    EXPECT_EQ(item("loginStatusArea")->height(), 84);
    EXPECT_EQ(loginButtonY(), buttonY);
}

} // namespace

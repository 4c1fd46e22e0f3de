/*
 * Drives the whole program through its real screens against an in-process sandbox back end, from
 * the first start through host setup and sign-in to a chosen or forced logout. The fixture starts
 * the sandbox, then the application, then loads the root screen; the tests act by clicks, key
 * presses and set texts. Results are read from three sides: the items on the screen, the
 * application's own managers and the broker's log. Since screens, network and broker work
 * asynchronously, most checks poll until a condition holds. The host has to be saved in the
 * settings before a sign-in can succeed.
 */
#include "SandboxServer.h"

#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/session/AuthenticationMgr.h"
#include "support/AppTestEnvironment.h"
#include "support/LoopbackHost.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitFor;

namespace {

// The program as a user meets it: the root screen in a real window, the
// sandbox back end in-process with its own mosquitto, the whole start-up.
class LoginToLogoutEndToEnd : public ::testing::Test
{
protected:
    // Static because it initialises the sandbox member, before the fixture is fully constructed.
    static SandboxOptions options()
    {
        SandboxOptions o;
        // Discovery probes fixed ports, so the sandbox takes one on the test's own address.
        o.address = testsupport::LoopbackHost::textForCurrentTest();
        o.httpPort = 5888;
        // Copied from the address, which must therefore be set first.
        o.brokerHost = o.address;
        o.brokerPort = 0;
        o.password = QStringLiteral("e2e pass");
        return o;
    }

    void SetUp() override
    {
        ASSERT_TRUE(sandbox.start()) << sandbox.errorString().toStdString();
        ASSERT_TRUE(env.start().ok());
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
    }

    // An item that does not exist gives false, just like a hidden one, so a negated check cannot
    // tell the two apart. The opacity and width tests catch items that count as visible but have
    // nothing to see.
    bool shown(const QString &objectName) const
    {
        QQuickItem *item = screen.findItem(objectName);
        return item && item->isVisible() && item->opacity() > 0 && item->width() > 0;
    }
    bool waitShown(const QString &objectName, int timeoutMs = 5000) const
    {
        return waitFor([&] { return shown(objectName); }, timeoutMs);
    }
    // Reads the property whether or not the object is on show, and gives an empty string when the
    // object is missing. A text that matches is therefore no proof that the user sees it; pair it
    // with shown() where that matters.
    QString text(const QString &objectName) const
    {
        QObject *o = screen.find(objectName);
        return o ? o->property("text").toString() : QString();
    }
    static QString location() { return NavigationMgr::instance().router().location(); }

    // Looks for the topic as plain text in the broker's log. The file is opened afresh on each
    // poll to pick up new lines, and one that cannot be opened yet counts as not subscribed yet.
    bool brokerHasSubscription(const QString &topic) const
    {
        return waitFor([&] {
            QFile log(sandbox.brokerLogFile());
            return log.open(QIODevice::ReadOnly) && QString::fromUtf8(log.readAll()).contains(topic);
        });
    }

    // Needs the login view on show and the host already saved. It replaces whatever both fields
    // hold, so it can follow a failed attempt. It returns void because the fatal gtest assertions
    // inside require that.
    void signIn()
    {
        ASSERT_TRUE(waitShown(QStringLiteral("usernameField")));
        // The blanks around the name and its capitals are deliberate: the sign-in has to succeed
        // in spite of them.
        ASSERT_TRUE(screen.setText(QStringLiteral("usernameField"), QStringLiteral("  Demo.Nurse ")));
        ASSERT_TRUE(screen.setText(QStringLiteral("passwordField"), sandbox.options().password));
        ASSERT_TRUE(screen.click(QStringLiteral("loginButton")));
        ASSERT_TRUE(waitShown(QStringLiteral("MainAuthenticatedAppShell")));
        // Non-fatal checks, so one run names each missing navigation entry.
        for (const char *key : {"home", "notifications", "profile"})
            EXPECT_TRUE(shown(QString::fromLatin1(key))) << key;
        EXPECT_TRUE(AuthenticationMgr::instance().isSignedIn());
    }

    // Active focus means the item really receives the window's key events, which type() and
    // press() rely on.
    bool hasFocus(const QString &objectName) const
    {
        QQuickItem *item = screen.findItem(objectName);
        return item && item->hasActiveFocus();
    }
    // As typed on the keyboard, into whatever has the focus.
    void type(const QString &text) const
    {
        // One key click per character, converted to Latin-1; a character outside that set becomes
        // 0, so typed texts must stay within it.
        for (const QChar c : text)
            QTest::keyClick(screen.window(), c.toLatin1());
    }
    void press(Qt::Key key) const { QTest::keyClick(screen.window(), key); }

    // Members are destroyed in reverse order: the screen goes first, then the application
    // environment, and the sandbox last, so the back end outlives its clients.
    SandboxServer sandbox{options()};
    testsupport::AppTestEnvironment env;
    testsupport::ScreenTester screen;
};

// Begins without a saved host and works by keyboard up to the first return to the login screen.
// From there it checks that each new error replaces the one before, and ends with a logout sent by
// the server.
TEST_F(LoginToLogoutEndToEnd, AFirstStartTakesTheKeyboardShowsOneErrorAtATimeAndKeepsTheNameOfAForcedLogout)
{
    // Typed from the first moment: the name field has the focus, Enter signs in.
    ASSERT_TRUE(waitShown(QStringLiteral("UserLoginView")));
    // Keys go to whichever item has the focus, so typing before the field has it would lose
    // characters.
    ASSERT_TRUE(waitFor([&] { return hasFocus(QStringLiteral("usernameField")); }));
    type(sandbox.options().username);
    press(Qt::Key_Tab);
    ASSERT_TRUE(hasFocus(QStringLiteral("passwordField")));
    type(sandbox.options().password);
    press(Qt::Key_Return);
    // No server set up yet: the service is unavailable, not a request cut short.
    ASSERT_TRUE(waitFor([&] { return text(QStringLiteral("errorBoxText")) == QStringLiteral("Service Unavailable (503)"); }))
        << text(QStringLiteral("errorBoxText")).toStdString();

    // The host: its field has the focus and Enter saves. The login's old error goes.
    ASSERT_TRUE(screen.click(QStringLiteral("hostnameSettingsButton")));
    ASSERT_TRUE(waitShown(QStringLiteral("hostnameField")));
    ASSERT_TRUE(waitFor([&] { return hasFocus(QStringLiteral("hostnameField")); }));
    type(sandbox.hostName());
    press(Qt::Key_Return);
    // Saving the host gets 8 seconds instead of the 5 that waitShown() allows by default.
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/login"); }, 8000)) << location().toStdString();
    ASSERT_TRUE(waitShown(QStringLiteral("usernameField")));
    // Tests that the message is hidden, not that its text is empty, because text() also reads
    // hidden objects.
    EXPECT_TRUE(waitFor([&] { return !shown(QStringLiteral("loginMessage")); })) << text(QStringLiteral("errorBoxText")).toStdString();
    // The name typed before the detour to the host settings must still be there.
    EXPECT_EQ(text(QStringLiteral("usernameField")), sandbox.options().username);
    EXPECT_TRUE(waitFor([&] { return hasFocus(QStringLiteral("usernameField")); }));

    // A wrong password, then a name taken away: only the name's error shows.
    ASSERT_TRUE(screen.setText(QStringLiteral("passwordField"), QStringLiteral("wrong")));
    ASSERT_TRUE(screen.click(QStringLiteral("loginButton")));
    ASSERT_TRUE(waitFor([&] { return text(QStringLiteral("errorBoxText")) == QStringLiteral("Username or password is incorrect"); }));
    // A single blank counts as no name. The checks that follow do not wait: the switch from one
    // error to the other has to be done once the text is set.
    ASSERT_TRUE(screen.setText(QStringLiteral("usernameField"), QStringLiteral(" ")));
    EXPECT_TRUE(shown(QStringLiteral("usernameError")));
    EXPECT_FALSE(shown(QStringLiteral("loginMessage"))) << text(QStringLiteral("errorBoxText")).toStdString();

    // Both fields need filling again, as the name was blanked and the password is still the wrong
    // one.
    ASSERT_TRUE(screen.setText(QStringLiteral("usernameField"), sandbox.options().username));
    ASSERT_TRUE(screen.setText(QStringLiteral("passwordField"), sandbox.options().password));
    ASSERT_TRUE(screen.click(QStringLiteral("loginButton")));
    ASSERT_TRUE(waitShown(QStringLiteral("MainAuthenticatedAppShell")));

    // Logged out by the system: the reason shows above the user's name.
    ASSERT_TRUE(brokerHasSubscription(QStringLiteral("user/") + sandbox.uniqueName() + QStringLiteral("/logout")));
    // Sent only after the subscription shows in the broker's log, since a message published
    // earlier could miss the client. The call returns the device id, which must be this test's
    // own.
    ASSERT_EQ(sandbox.sendForcedLogout(testsupport::AppTestEnvironment::deviceId), testsupport::AppTestEnvironment::deviceId);
    ASSERT_TRUE(waitShown(QStringLiteral("UserLoginView")));
    EXPECT_TRUE(waitFor([&] { return text(QStringLiteral("errorBoxText")) == QStringLiteral("You have been logged out by the system"); }));
    EXPECT_EQ(text(QStringLiteral("usernameField")), sandbox.uniqueName());
    EXPECT_TRUE(waitFor([] { return !AuthenticationMgr::instance().isSignedIn(); }));
    // Covers the whole run: no screen may have reported an error by the end.
    EXPECT_EQ(screen.errors(), QString());
}

// Goes through two sessions with one saved host: the first ends by the user's own log-off, the
// second by a forced logout. The contrast is in the login message, absent after the first and
// shown with its reason after the second.
TEST_F(LoginToLogoutEndToEnd, HostSignInShellTopicsLogOffAndForcedLogout)
{
    // A fresh machine: the login screen, then the host.
    ASSERT_TRUE(waitShown(QStringLiteral("UserLoginView")));
    ASSERT_TRUE(screen.click(QStringLiteral("hostnameSettingsButton")));
    ASSERT_TRUE(waitShown(QStringLiteral("hostnameField")));
    ASSERT_TRUE(screen.setText(QStringLiteral("hostnameField"), sandbox.hostName()));
    ASSERT_TRUE(screen.click(QStringLiteral("saveButton")));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/login"); }, 8000)) << location().toStdString();
    // Waits for the host view to be gone from the object tree, not merely hidden.
    EXPECT_TRUE(waitFor([&] { return screen.find(QStringLiteral("HostnameConfigView")) == nullptr; }));

    // A wrong password shows why and leaves the fields.
    ASSERT_TRUE(screen.setText(QStringLiteral("usernameField"), QStringLiteral("demo.nurse")));
    ASSERT_TRUE(screen.setText(QStringLiteral("passwordField"), QStringLiteral("wrong")));
    ASSERT_TRUE(screen.click(QStringLiteral("loginButton")));
    ASSERT_TRUE(waitFor([&] { return text(QStringLiteral("errorBoxText")) == QStringLiteral("Username or password is incorrect"); }));

    signIn();
    EXPECT_EQ(location(), QStringLiteral("/home"));
    const QString user = sandbox.uniqueName();
    EXPECT_TRUE(brokerHasSubscription(QStringLiteral("user/") + user + QStringLiteral("/notification/new")));
    EXPECT_TRUE(brokerHasSubscription(QStringLiteral("user/") + user + QStringLiteral("/logout")));

    // Nothing awaits a response yet; a demo notification over MQTT raises the badge.
    EXPECT_TRUE(waitFor([&] { return screen.find(QStringLiteral("notificationBadge")) && !shown(QStringLiteral("notificationBadge")); }));
    ASSERT_TRUE(sandbox.sendDemoNotification({}).has_value());
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("notificationBadgeText")) && text(QStringLiteral("notificationBadgeText")) == QStringLiteral("1"); }));

    // Log off from the profile.
    ASSERT_TRUE(screen.click(QStringLiteral("profile")));
    ASSERT_TRUE(waitShown(QStringLiteral("logoutButton")));
    EXPECT_EQ(text(QStringLiteral("displayName")), sandbox.options().displayName);
    ASSERT_TRUE(screen.click(QStringLiteral("logoutButton")));
    ASSERT_TRUE(waitShown(QStringLiteral("UserLoginView")));
    // The login view can appear before the session has ended, so the signed-in state is polled
    // separately.
    EXPECT_TRUE(waitFor([] { return !AuthenticationMgr::instance().isSignedIn(); }));
    EXPECT_EQ(location(), QStringLiteral("/login"));
    EXPECT_FALSE(shown(QStringLiteral("loginMessage")));

    // A forced logout for this device ends the next session with its reason.
    signIn();
    ASSERT_TRUE(brokerHasSubscription(QStringLiteral("user/") + user + QStringLiteral("/logout")));
    ASSERT_EQ(sandbox.sendForcedLogout(testsupport::AppTestEnvironment::deviceId), testsupport::AppTestEnvironment::deviceId);
    ASSERT_TRUE(waitShown(QStringLiteral("UserLoginView")));
    EXPECT_TRUE(waitFor([&] { return text(QStringLiteral("errorBoxText")) == QStringLiteral("You have been logged out by the system"); }));
    EXPECT_TRUE(shown(QStringLiteral("loginMessage")));
    EXPECT_TRUE(waitFor([] { return !AuthenticationMgr::instance().isSignedIn(); }));
}

} // namespace

/*
 * Runs the host name screen inside the full application window and checks what its Save button,
 * progress, message and back arrow do. Text put in the field goes through Save to a discovery
 * request, GET /setup-configuration, whose success ends up in the connection storage and in ApiMgr
 * and sends the router back to /login. The first tests set the field or the view model's state
 * directly, while the fixture types and clicks against local servers with timed delays.
 * ServiceLocator, ApiMgr and the toolkit translations are shared by the whole process, so tests
 * that need particular services or limits set them before the screen loads.
 */
#include "api/ApiMgr.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/storage/ConnectionInfoStorage.h"
#include "core/KeyValueStore.h"
#include "core/LocalizationInitializer.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "screens/hostnameconfig/HostnameConfigVM.h"
#include "support/FakeBackend.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/LoopbackHost.h"
#include "support/RecordingLogger.h"
#include "support/ScopedAppStrings.h"
#include "support/ScopedNavigation.h"
#include "support/ScreenTester.h"
#include "support/SetupConfigurationAnswer.h"
#include "support/WaitFor.h"

#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::waitFor;

namespace {

// Gives null for an item that exists but is hidden, so a null check here asks whether the user can
// see it, not just whether the page was built.
QQuickItem *shownItem(const testsupport::ScreenTester &screen, const char *name)
{
    return testsupport::ScreenTester::findVisible(screen.window()->contentItem(), QString::fromLatin1(name));
}

TEST(HostnameConfigScreen, SaveFollowsTheFieldAndTheBackArrowLeadsToLogin)
{
    // False starts signed out. Declared before the screen, so the navigation outlives the window
    // that uses it.
    testsupport::ScopedNavigation navigation(false);
    testsupport::ScreenTester screen;
    ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
    navigation.mgr().goToPath(QStringLiteral("/setup"));
    ASSERT_TRUE(waitFor([&] { return screen.findItem(QStringLiteral("hostnameField")) != nullptr; }));

    // Looks the item up on each call and dereferences it unchecked, so the page must already be
    // there; the wait above sees to that.
    auto enabled = [&](const char *name) { return screen.findItem(QString::fromLatin1(name))->isEnabled(); };
    EXPECT_EQ(screen.find(QStringLiteral("hostnameField"))->property("text").toString(), QString());
    EXPECT_FALSE(enabled("saveButton"));
    // A single character is enough for Save. Emptying the field afterwards shows that the button
    // follows the text both ways and does not just switch on once.
    ASSERT_TRUE(screen.setText(QStringLiteral("hostnameField"), QStringLiteral("h")));
    EXPECT_TRUE(enabled("saveButton"));
    ASSERT_TRUE(screen.setText(QStringLiteral("hostnameField"), QString()));
    EXPECT_FALSE(enabled("saveButton"));

    ASSERT_TRUE(screen.click(QStringLiteral("backButton")));
    EXPECT_TRUE(waitFor([&] { return navigation.router().location() == QStringLiteral("/login"); }));
}

// The page reads the view model's data state: progress while it loads, then
// the message of a failure, with Save back for another try.
TEST(HostnameConfigScreen, ShowsTheDiscoveryStateOfItsViewModel)
{
    testsupport::ScopedNavigation navigation(false);
    testsupport::ScreenTester screen;
    ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
    navigation.mgr().goToPath(QStringLiteral("/setup"));
    ASSERT_TRUE(waitFor([&] { return screen.find(QStringLiteral("HostnameConfigView")) != nullptr; }));
    // The QML property holds a plain QObject pointer, and the cast gives null if it is of another
    // type. The assertion below stops the test before the state is touched.
    auto *vm = qobject_cast<HostnameConfigVM *>(
        screen.find(QStringLiteral("HostnameConfigView"))->property("vm").value<QObject *>());
    ASSERT_TRUE(vm);
    auto progress = [&] { return screen.findItem(QStringLiteral("hostnameProgress"))->isVisible(); };
    auto message = [&] { return screen.find(QStringLiteral("hostnameError"))->property("message").toString(); };
    auto saveEnabled = [&] { return screen.findItem(QStringLiteral("saveButton"))->isEnabled(); };

    // Set by hand, so no request is involved. The checks follow without a wait, so the page's
    // bindings must react within setValue itself.
    vm->state.setValue(DataState<bool>::loading());
    EXPECT_TRUE(progress());
    EXPECT_EQ(message(), QString());
    EXPECT_FALSE(saveEnabled());

    // Carries data along with the error: the message must show even when a value is present.
    vm->state.setValue(DataState<bool>({.error = QStringLiteral("Unable to connect"), .data = true}));
    EXPECT_FALSE(progress());
    EXPECT_EQ(message(), QStringLiteral("Unable to connect"));
    EXPECT_TRUE(saveEnabled());
}

// The socket's own text of a refused connection comes from Qt's catalogue and
// follows the chosen language, like the screen's own texts.
TEST(HostnameConfigScreen, ARefusedConnectionIsToldInTheChosenLanguage)
{
    ServiceLocator::registerSingleton<Logger>(std::make_shared<testsupport::RecordingLogger>());
    ServiceLocator::registerSingleton<KeyValueStore>(std::make_shared<testsupport::InMemoryKeyValueStore>());
    // Well below the 10 s wait for the message further down, which leaves room for five probes
    // that each run to their full 2 s.
    ApiMgr::instance().setProbeTimeLimit(2s);
    const QLocale spanish(QLocale::Spanish);
    testsupport::ScopedAppStrings strings(AppStrings::lookupAppStrings(spanish).value());
    // The application's strings and Qt's own catalogue are switched separately, and the expected
    // text comes from the latter.
    ASSERT_TRUE(LocalizationInitializer::instance().installToolkitTranslations(spanish))
        << "Qt's translations are missing (qt6-translations-l10n)";
    // Puts English back in a destructor, so it also happens when a failed assertion returns early;
    // otherwise later tests in the process would get Spanish texts from Qt.
    struct EnglishAgain
    {
        ~EnglishAgain() { LocalizationInitializer::instance().installToolkitTranslations(QLocale(QLocale::English)); }
    } englishAgain;

    testsupport::ScopedNavigation navigation(false);
    testsupport::ScreenTester screen;
    ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
    navigation.mgr().goToPath(QStringLiteral("/setup"));
    ASSERT_TRUE(waitFor([&] { return screen.findItem(QStringLiteral("hostnameField")) != nullptr; }));
    // Nobody listens on the test's own loopback address.
    ASSERT_TRUE(screen.setText(QStringLiteral("hostnameField"), testsupport::LoopbackHost::textForCurrentTest()));
    ASSERT_TRUE(screen.click(QStringLiteral("saveButton")));
    auto message = [&] { return screen.find(QStringLiteral("hostnameError"))->property("message").toString(); };
    // Ends at the first text that is not empty, so the first message to appear must already be the
    // translated one.
    EXPECT_TRUE(waitFor([&] { return !message().isEmpty(); }, 10000));
    EXPECT_EQ(message(), QStringLiteral("Conexión rechazada"));
}

// The screen over the login screen, driven from the keyboard and mouse,
// against discovery servers on the test's own loopback addresses that take
// their time to answer.
class HostnameConfigDiscoveryScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServiceLocator::registerSingleton<Logger>(logger);
        ServiceLocator::registerSingleton<KeyValueStore>(std::make_shared<testsupport::InMemoryKeyValueStore>());
        // Longer than the slowest answer used below, 2000 ms, so a slow server counts as one that
        // answers and not as a timeout.
        ApiMgr::instance().setProbeTimeLimit(5s);
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
        // Login goes first so that the back arrow has a screen to return to.
        navigation.mgr().goToLogin();
        navigation.mgr().goToHostnameConfig();
        ASSERT_TRUE(waitFor([&] { return shownItem(screen, "hostnameField") != nullptr; }));
    }

    // A server on the host's plain-HTTP port that answers after a while.
    void serve(testsupport::FakeBackend &backend, const QString &host, int delayMs)
    {
        // The port is the same for each server, so two at once need different loopback addresses.
        // The caller keeps the backend alive until its answer is due.
        ASSERT_TRUE(backend.listen(QHostAddress(host), 8080));
        backend.on("GET", "/setup-configuration",
                   testsupport::FakeAnswer::json(testsupport::setupConfigurationAnswer()).after(delayMs));
    }

    // Replaces the field's text as a hand would.
    void type(const QString &text)
    {
        QQuickItem *field = shownItem(screen, "hostnameField");
        // Key events go to the window's focused item, so the field needs the focus before the
        // first key. Selecting all and deleting keeps the new text from being appended to the old.
        field->forceActiveFocus();
        QTest::keySequence(screen.window(), QKeySequence::SelectAll);
        QTest::keyClick(screen.window(), Qt::Key_Backspace);
        // One key at a time: the window has no keyClicks of its own.
        for (const QChar c : text)
            QTest::keyClick(screen.window(), c.toLatin1());
    }

    bool progressShown() const { return shownItem(screen, "hostnameProgress") != nullptr; }
    bool saveEnabled() const { return screen.findItem(QStringLiteral("saveButton"))->isEnabled(); }
    QString message() const { return screen.find(QStringLiteral("hostnameError"))->property("message").toString(); }
    // Counts failures from both places the logger keeps them; each matching record adds one. An
    // entry found in both would count twice, which does not matter to a check for zero.
    int errorsLogged() const
    {
        int n = int(logger->errors.size());
        for (const auto &r : logger->records)
            n += r.message.startsWith(QStringLiteral("Unable to connect"));
        return n;
    }

    // Shared with ServiceLocator, so the test can read what the application logged.
    std::shared_ptr<testsupport::RecordingLogger> logger = std::make_shared<testsupport::RecordingLogger>();
    testsupport::ScopedNavigation navigation{false};
    testsupport::ScreenTester screen;
};

TEST_F(HostnameConfigDiscoveryScreen, LeavingWhileTheDiscoveryRunsLeavesInUseWhatIsStored)
{
    const QString host = testsupport::LoopbackHost::textForCurrentTest();
    testsupport::FakeBackend server;
    serve(server, host, 600);

    type(host);
    ASSERT_TRUE(screen.click(QStringLiteral("saveButton")));
    // The request must have arrived before the back click, or the test would leave with no
    // discovery under way. The answer is due 600 ms after it, and the 900 ms wait starts later
    // still.
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(screen.click(QStringLiteral("backButton")));
    ASSERT_TRUE(waitFor([&] { return navigation.router().location() == QStringLiteral("/login"); }));
    // Past the server's answer.
    QTest::qWait(900);

    // Compared with whatever is stored, so an answer applied to ApiMgr alone would show. The check
    // that no APIs are set up also catches one that was both stored and applied.
    const ConnectionInfo stored = ConnectionInfoStorage().connectionInfo();
    EXPECT_EQ(ApiMgr::instance().connectionInfo(), stored) << ApiMgr::instance().connectionInfo().toString().toStdString();
    EXPECT_FALSE(ApiMgr::instance().apisSetUp());
}

TEST_F(HostnameConfigDiscoveryScreen, TypingAndSavingAgainWhileADiscoveryRunsShowsOnlyTheNewerOne)
{
    const QString first = testsupport::LoopbackHost::textForCurrentTest();
    const QString second = testsupport::LoopbackHost::textForCurrentTest(1);
    testsupport::FakeBackend firstServer, secondServer;
    // With 2000 ms against 800 ms, the older request is still unanswered when the newer one
    // starts, and the newer answer normally comes first.
    serve(firstServer, first, 2000);
    serve(secondServer, second, 800);

    type(first);
    ASSERT_TRUE(screen.click(QStringLiteral("saveButton")));
    ASSERT_TRUE(firstServer.waitForRequests(1));
    type(second);
    // Typing has to bring Save back although the first discovery has not ended.
    ASSERT_TRUE(waitFor([&] { return saveEnabled(); }));
    ASSERT_TRUE(screen.click(QStringLiteral("saveButton")));
    ASSERT_TRUE(secondServer.waitForRequests(1));
    // Gives an error from the dropped discovery time to appear, yet stays far below the second
    // server's 800 ms, so progress must still be showing.
    QTest::qWait(100);

    EXPECT_TRUE(progressShown());
    EXPECT_FALSE(saveEnabled());
    EXPECT_EQ(message(), QString());
    EXPECT_EQ(errorsLogged(), 0);

    // The newer one's success is stored and in use, and the screen leaves.
    ASSERT_TRUE(waitFor([&] { return navigation.router().location() == QStringLiteral("/login"); }, 5000));
    // The second address must have won, and ApiMgr must hold the same connection as the storage.
    EXPECT_EQ(ConnectionInfoStorage().connectionInfo().hostname, second);
    EXPECT_EQ(ApiMgr::instance().connectionInfo(), ConnectionInfoStorage().connectionInfo());
}

// Back on the login screen with the mouse resting over its button: the hover
// tint shows on the button, and nothing is drawn at the window's corner (the
// software scene graph drew the style's ripple there).
TEST(HostnameConfigScreen, BackOnTheLoginScreenTheHoveredButtonIsTintedInPlace)
{
    testsupport::ScopedNavigation navigation(false);
    testsupport::ScreenTester screen;
    ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
    navigation.mgr().goToPath(QStringLiteral("/login"));
    auto loginButton = [&] { return shownItem(screen, "loginButton"); };
    ASSERT_TRUE(waitFor([&] { return loginButton() != nullptr; }));
    // The offscreen platform asks for no hover effects; a desktop does.
    loginButton()->setProperty("hoverEnabled", true);

    ASSERT_TRUE(screen.click(QStringLiteral("hostnameSettingsButton")));
    ASSERT_TRUE(waitFor([&] { return shownItem(screen, "backButton") != nullptr; }));
    ASSERT_TRUE(screen.click(QStringLiteral("backButton")));
    ASSERT_TRUE(waitFor([&] { return navigation.router().location() == QStringLiteral("/login") && loginButton(); }));
    // Hovering was enabled on the button before the trip to the other screen, so this must still
    // be that button for the hover to register.
    QQuickItem *button = loginButton();
    // Settled (the version text comes in late), with the mouse where the back arrow was.
    QTest::qWait(300);
    // A button already hovered would have its tint in the first picture too, and the comparison
    // would find no change.
    ASSERT_FALSE(button->property("hovered").toBool());
    const QImage before = screen.window()->grabWindow();

    QTest::mouseMove(screen.window(), button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    ASSERT_TRUE(waitFor([&] { return button->property("hovered").toBool(); }));
    // The tint fades in.
    QTest::qWait(400);
    const QImage after = screen.window()->grabWindow();
    // Beside the label, inside the button's fill.
    const QPoint onFill = button->mapToScene(QPointF(12, button->height() / 2)).toPoint();
    // QRect's right and bottom are the last pixels inside, 419 and 47 here, so the loops with <=
    // cover exactly 420 by 48 pixels.
    const QRect corner(0, 0, 420, 48);

    // The same coordinates are read from both pictures, which only makes sense when their sizes
    // match.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after.pixelColor(onFill), before.pixelColor(onFill)) << "no hover tint on the button";
    int changed = 0;
    for (int y = corner.top(); y <= corner.bottom(); ++y)
        for (int x = corner.left(); x <= corner.right(); ++x)
            changed += after.pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(changed, 0) << "pixels drawn at the window's corner";
}

} // namespace

#include "api/ApiMgr.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "core/KeyValueStore.h"
#include "core/LocalizationInitializer.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "screens/hostnameconfig/HostnameConfigVM.h"
#include "support/InMemoryKeyValueStore.h"
#include "support/LoopbackHost.h"
#include "support/RecordingLogger.h"
#include "support/ScopedAppStrings.h"
#include "support/ScopedNavigation.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::waitFor;

namespace {

QQuickItem *shownItem(const testsupport::ScreenTester &screen, const char *name)
{
    return testsupport::ScreenTester::findVisible(screen.window()->contentItem(), QString::fromLatin1(name));
}

TEST(HostnameConfigScreen, SaveFollowsTheFieldAndTheBackArrowLeadsToLogin)
{
    testsupport::ScopedNavigation navigation(false);
    testsupport::ScreenTester screen;
    ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
    navigation.mgr().goToPath(QStringLiteral("/setup"));
    ASSERT_TRUE(waitFor([&] { return screen.findItem(QStringLiteral("hostnameField")) != nullptr; }));

    auto enabled = [&](const char *name) { return screen.findItem(QString::fromLatin1(name))->isEnabled(); };
    EXPECT_EQ(screen.find(QStringLiteral("hostnameField"))->property("text").toString(), QString());
    EXPECT_FALSE(enabled("saveButton"));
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
    auto *vm = qobject_cast<HostnameConfigVM *>(
        screen.find(QStringLiteral("HostnameConfigView"))->property("vm").value<QObject *>());
    ASSERT_TRUE(vm);
    auto progress = [&] { return screen.findItem(QStringLiteral("hostnameProgress"))->isVisible(); };
    auto message = [&] { return screen.find(QStringLiteral("hostnameError"))->property("message").toString(); };
    auto saveEnabled = [&] { return screen.findItem(QStringLiteral("saveButton"))->isEnabled(); };

    vm->state.setValue(DataState<bool>::loading());
    EXPECT_TRUE(progress());
    EXPECT_EQ(message(), QString());
    EXPECT_FALSE(saveEnabled());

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
    ApiMgr::instance().setProbeTimeLimit(2s);
    const QLocale spanish(QLocale::Spanish);
    testsupport::ScopedAppStrings strings(AppStrings::lookupAppStrings(spanish).value());
    ASSERT_TRUE(LocalizationInitializer::instance().installToolkitTranslations(spanish))
        << "Qt's translations are missing (qt6-translations-l10n)";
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
    EXPECT_TRUE(waitFor([&] { return !message().isEmpty(); }, 10000));
    EXPECT_EQ(message(), QStringLiteral("Conexión rechazada"));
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
    QQuickItem *button = loginButton();
    // Settled (the version text comes in late), with the mouse where the back arrow was.
    QTest::qWait(300);
    ASSERT_FALSE(button->property("hovered").toBool());
    const QImage before = screen.window()->grabWindow();

    QTest::mouseMove(screen.window(), button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    ASSERT_TRUE(waitFor([&] { return button->property("hovered").toBool(); }));
    // The tint fades in.
    QTest::qWait(400);
    const QImage after = screen.window()->grabWindow();
    // Beside the label, inside the button's fill.
    const QPoint onFill = button->mapToScene(QPointF(12, button->height() / 2)).toPoint();
    const QRect corner(0, 0, 420, 48);

    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after.pixelColor(onFill), before.pixelColor(onFill)) << "no hover tint on the button";
    int changed = 0;
    for (int y = corner.top(); y <= corner.bottom(); ++y)
        for (int x = corner.left(); x <= corner.right(); ++x)
            changed += after.pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(changed, 0) << "pixels drawn at the window's corner";
}

} // namespace

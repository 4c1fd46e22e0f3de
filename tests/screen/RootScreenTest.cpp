/*
 * Loads the app's root QML page in a window, moves it about through the navigation manager, clicks
 * and keys, and reads back what stands there by object name, pixel colour and accessibility
 * interface. The fixture holds the navigation and the screen, so a test starts from a newly loaded
 * page in the light theme. Most effects reach the page after the call that causes them, so they
 * are polled with waitFor rather than read at once. The theme, snackbar and connection flag live
 * in singletons that outlast a test: TearDown puts the theme back, and the banner tests lower the
 * flag before they end.
 */
#include "app/messages/BannerStatusHelper.h"
#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/PageStack.h"
#include "app/theme/ColorScheme.h"
#include "app/theme/MyTheme.h"
#include "app/theme/ThemeModeProvider.h"
#include "core/AppStrings.h"
#include "support/QtPrinters.h"
#include "support/ScopedAppStrings.h"
#include "support/ScopedNavigation.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QAccessible>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitFor;

namespace {

class RootScreen : public ::testing::Test
{
protected:
    // Declared before the screen and so destroyed after it: the page goes while the navigation it
    // shows still exists. Swapping the two members would turn that round.
    testsupport::ScopedNavigation navigation;
    testsupport::ScreenTester screen;

    void SetUp() override
    {
        // Set before the load, so the first frame is already light and the pixel checks don't
        // depend on the desktop's own theme.
        ThemeModeProvider::instance().setThemeMode(ThemeModeProvider::ThemeMode::Light);
        // A fatal failure here makes googletest skip the test body, so no test runs against a page
        // that didn't load.
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
    }
    void TearDown() override { ThemeModeProvider::instance().setThemeMode(ThemeModeProvider::ThemeMode::System); }

    // Visible and inside the window: what a user would see.
    bool shown(const QString &objectName) const
    {
        QQuickItem *item = screen.findItem(objectName);
        // isVisible() takes hidden ancestors into account, while opacity() is the item's own
        // value. A missing item counts as not shown, which lets a poll start before the page has
        // been created.
        return item && item->isVisible() && item->opacity() > 0 && item->width() > 0;
    }
    QString text(const QString &objectName) const
    {
        // A missing object gives an empty string, so a comparison with real text fails instead of
        // crashing, and a poll can go on until the object appears.
        QObject *o = screen.find(objectName);
        return o ? o->property("text").toString() : QString();
    }
    // Grabs the whole window on each call. The image is in device pixels, so x and y match window
    // coordinates at a scale factor of 1.
    QColor pixel(int x, int y) const { return screen.window()->grabWindow().pixelColor(x, y); }
};

TEST_F(RootScreen, RendersBothThemes)
{
    // A blank spot of the page: the surface colour of the scheme.
    const QPoint spot(screen.window()->width() - 20, screen.window()->height() / 3);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("HomeDashboardView")); }));
    // The QRgb constructor of QColor ignores alpha and makes the colour opaque, so six hex digits
    // are enough for the comparison.
    EXPECT_TRUE(waitFor([&] { return pixel(spot.x(), spot.y()) == QColor(QRgb(0xF9F9FF)); }))
        << pixel(spot.x(), spot.y()).name().toStdString();
    EXPECT_FALSE(MyTheme::instance().isDark());

    ThemeModeProvider::instance().setThemeMode(ThemeModeProvider::ThemeMode::Dark);
    // The theme object must answer at once, without a wait; it is the painted colour that takes
    // time to follow.
    EXPECT_TRUE(MyTheme::instance().isDark());
    // The change fades over 200 ms, then settles on the dark surface.
    EXPECT_TRUE(waitFor([&] { return pixel(spot.x(), spot.y()) == QColor(QRgb(0x111318)); }, 2000))
        << pixel(spot.x(), spot.y()).name().toStdString();
    EXPECT_EQ(MyTheme::instance().colors()->onSurface(), QColor(QRgb(0xE2E2E9)));
    EXPECT_TRUE(screen.renderFrame());
}

TEST_F(RootScreen, ShowsTheRoutersPagesShellsAndDialogs)
{
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("HomeDashboardView")); }));
    EXPECT_TRUE(shown(QStringLiteral("MainAuthenticatedAppShell")));
    // A QPointer turns null when its object is destroyed. If the page were rebuilt on return, the
    // comparison below would fail even if the new object had the old address.
    QPointer<QObject> home = screen.find(QStringLiteral("HomeDashboardView"));

    // Another branch and back: the home page is the same object.
    ASSERT_TRUE(screen.click(QStringLiteral("notifications")));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("ActiveNotificationsView")); }));
    EXPECT_FALSE(shown(QStringLiteral("HomeDashboardView")));
    ASSERT_TRUE(screen.click(QStringLiteral("home")));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("HomeDashboardView")); }));
    EXPECT_EQ(screen.find(QStringLiteral("HomeDashboardView")), home.data());

    // A page pushed over the shell, and back.
    navigation.mgr().goToSystemStatus();
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("SystemStatusView")); }));
    navigation.mgr().goBack();
    // Looks for the object itself, not just its visibility: a page that is popped has to be
    // destroyed, whereas the home page above was only hidden.
    EXPECT_TRUE(waitFor([&] { return screen.find(QStringLiteral("SystemStatusView")) == nullptr; }));
    EXPECT_TRUE(shown(QStringLiteral("HomeDashboardView")));

    // A dialog over everything; Escape closes it like goBack.
    navigation.mgr().goToNotificationProfileCategorySettings(screen.window()->width(), QStringLiteral("p1"),
                                                             QStringLiteral("c1"));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("NotificationAlertSettingsView")); }));
    QTest::keyClick(screen.window(), Qt::Key_Escape);
    // The router's dialog list and the page's object are checked apart, since one being gone does
    // not prove that the other is.
    EXPECT_TRUE(waitFor([&] { return navigation.router().rootStack()->dialogObjects().isEmpty(); }));
    EXPECT_TRUE(waitFor([&] { return screen.find(QStringLiteral("NotificationAlertSettingsView")) == nullptr; }));

    // The screen may go while a dialog is open.
    navigation.mgr().goToNotificationProfileCategorySettings(screen.window()->width(), QStringLiteral("p1"),
                                                             QStringLiteral("c2"));
    // The test ends with the dialog still up, so the fixture takes down the screen, then the
    // navigation, in that state.
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("NotificationAlertSettingsView")); }));
}

TEST_F(RootScreen, NotFoundPageLeadsHome)
{
    // "7a" starts with a digit but is not a number, so the sound page is refused. The not-found
    // page then appears inside the config shell, with the rejected text in its detail line.
    navigation.mgr().goToPath(QStringLiteral("/config/sounds/7a"));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("PageNotFoundScreen")); }));
    EXPECT_TRUE(shown(QStringLiteral("ConfigNavigationShell")));
    EXPECT_EQ(text(QStringLiteral("notFoundMessage")),
              QStringLiteral("The path to this page is obscured, as are many truths in life."));
    EXPECT_EQ(text(QStringLiteral("notFoundDetail")), QStringLiteral("Sound ID is not a valid number: 7a"));
    ASSERT_TRUE(screen.click(QStringLiteral("goHomeButton")));
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("HomeDashboardView")); }));
    EXPECT_EQ(navigation.router().location(), QStringLiteral("/home"));
}

TEST_F(RootScreen, SnackbarsFollowTheWindowWidth)
{
    SnackBarMessageHelper::instance().showSnackbarMessage(QStringLiteral("Saved"));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("snackbar")); }));
    EXPECT_EQ(text(QStringLiteral("snackbarText")), QStringLiteral("Saved"));
    EXPECT_FALSE(shown(QStringLiteral("snackbarDetails")));
    // At 700 the snackbar is 600 wide; at 500 it is 468, which is 32 less than the window. 700
    // less 32 would be 668, so 600 acts as the upper limit. The snackbar has to stay up through
    // both resizes.
    screen.window()->resize(700, 600);
    EXPECT_TRUE(waitFor([&] { return screen.findItem(QStringLiteral("snackbar"))->width() == 600; }));
    screen.window()->resize(500, 600);
    EXPECT_TRUE(waitFor([&] { return screen.findItem(QStringLiteral("snackbar"))->width() == 468; }));

    SnackBarMessageHelper::instance().showSnackbarErrorFromStatus(QStringLiteral("Could not save"), 404);
    // Polls the text, not the visibility: the first message may still be up under the same object
    // name.
    ASSERT_TRUE(waitFor([&] { return text(QStringLiteral("snackbarText")) == QStringLiteral("Could not save"); }, 4000));
    EXPECT_TRUE(shown(QStringLiteral("snackbarDetails")));
    EXPECT_EQ(text(QStringLiteral("snackbarDetails")), QStringLiteral("404: The requested resource was not found"));
    // Gone once its time is up.
    EXPECT_TRUE(waitFor([&] { return !shown(QStringLiteral("snackbar")); }, 5000));
}

TEST_F(RootScreen, ConnectionBannerComesAndGoesWithTheFlag)
{
    // A reference to the helper's own value, so each setValue below reaches the banner.
    auto &flag = BannerStatusHelper::instance().isConnectionLost;
    flag.setValue(true);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("connectionBanner")); }));
    EXPECT_EQ(text(QStringLiteral("connectionBannerText")), QStringLiteral("Lost connection to the notification service"));
    // An alert to a screen reader, which announces it as it shows.
    QAccessibleInterface *banner =
        QAccessible::queryAccessibleInterface(screen.findItem(QStringLiteral("connectionBanner")));
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->role(), QAccessible::AlertMessage);
    EXPECT_EQ(banner->text(QAccessible::Name), QStringLiteral("Lost connection to the notification service"));

    ASSERT_TRUE(screen.click(QStringLiteral("connectionBannerDismiss")));
    EXPECT_TRUE(waitFor([&] { return !shown(QStringLiteral("connectionBanner")); }));
    flag.setValue(true);  // no change: stays dismissed
    // That nothing happens can't be polled for, so the event loop gets a fixed 50 ms in which a
    // banner could wrongly come back.
    QTest::qWait(50);
    EXPECT_FALSE(shown(QStringLiteral("connectionBanner")));
    // Lowering and raising the flag is a real change, which brings the banner back after a
    // dismissal.
    flag.setValue(false);
    flag.setValue(true);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("connectionBanner")); }));

    // A tap opens the system status over the current screen.
    ASSERT_TRUE(screen.click(QStringLiteral("connectionBannerText")));
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("SystemStatusView")); }));
    // Hides the banner and also leaves the shared flag lowered for the next test.
    flag.setValue(false);
    EXPECT_TRUE(waitFor([&] { return !shown(QStringLiteral("connectionBanner")); }));
}

// In a window as narrow as a phone's the Spanish text takes a second line,
// and the banner grows to hold it.
TEST_F(RootScreen, TheConnectionBannerShowsItsWholeTextInANarrowWindow)
{
    testsupport::ScopedAppStrings spanish(AppStrings::lookupAppStrings(QLocale(QLocale::Spanish)).value());
    screen.window()->resize(420, 800);
    auto &flag = BannerStatusHelper::instance().isConnectionLost;
    flag.setValue(true);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("connectionBanner")); }));
    QQuickItem *banner = screen.findItem(QStringLiteral("connectionBanner"));
    QQuickItem *label = screen.findItem(QStringLiteral("connectionBannerText"));
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Conexión perdida con el servicio de notificaciones"));
    // Qt Quick settles layout when it prepares a frame, so the sizes below are read after one has
    // been rendered.
    ASSERT_TRUE(screen.renderFrame());
    EXPECT_FALSE(label->property("truncated").toBool());
    // Uses the height of the text itself, since text can run past its label. With the label 8
    // below the banner's top and 40 of text, the lines span 8 to 48: inside a banner of 56,
    // outside one of 44.
    const QRectF lines = label->mapRectToItem(banner, QRectF(0, 0, label->width(), label->property("contentHeight").toReal()));
    EXPECT_TRUE(QRectF(0, 0, banner->width(), banner->height()).contains(lines)) << "lines " << lines.top() << " to " << lines.bottom() << " in " << banner->height();
    EXPECT_GE(banner->height(), 44);
    flag.setValue(false);
    EXPECT_TRUE(waitFor([&] { return !shown(QStringLiteral("connectionBanner")); }));
}

} // namespace

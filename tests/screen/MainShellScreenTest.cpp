/*
 * Runs the application's root QML in a test window and checks its shell from outside: which
 * navigation control the window shape gives, how the destinations and the drawer move the router,
 * and what the notification badge says. The fixtures hold the navigation, a fake notification back
 * end and the window; open() loads the QML and returns once the dashboard is shown. Results are
 * read from QML items by object name and from the router's location. A test that depends on the
 * notification list sets its answer before open(), because loading the shell already requests it.
 */
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/theme/ThemeModeProvider.h"
#include "repositories/UserNotificationsRepo.h"
#include "support/ScopedNavigation.h"
#include "support/ScopedNotificationBackend.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitFor;

namespace {

// The shell, signed in, with the user's notifications from the fake back end.
class MainShellScreen : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so the screen goes first, while the navigation and
    // back end behind its QML still exist.
    testsupport::ScopedNavigation navigation;
    testsupport::ScopedNotificationBackend notifications;
    testsupport::ScreenTester screen;

    void SetUp() override { ASSERT_TRUE(notifications.isReady()); }

    // A failed ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop their test as well.
    void open()
    {
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
        ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("HomeDashboardView")); }));
    }

    // An item can be visible to Qt and still be transparent or have no width; such an item counts
    // as not shown.
    bool shown(const QString &objectName) const
    {
        QQuickItem *item = screen.findItem(objectName);
        return item && item->isVisible() && item->opacity() > 0 && item->width() > 0;
    }
    void resize(int w, int h)
    {
        screen.window()->resize(w, h);
        // The shell may take its new size later than the window does, so nothing is checked until
        // both sides match.
        ASSERT_TRUE(waitFor([&] {
            auto *shell = screen.findItem(QStringLiteral("MainAuthenticatedAppShell"));
            return shell && int(shell->width()) == w && int(shell->height()) == h;
        }));
    }
};

struct LayoutCase
{
    int width;
    int height;
    bool rail;
    bool extended;
};

TEST_F(MainShellScreen, TheWindowShapeChoosesBarOrRail)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // 800 wide gives the rail at height 600 but the bar at height 1000, so width alone does not
    // decide. Of the two rails, 1300 wide is extended and 800 is not.
    const LayoutCase cases[] = {
        {800, 600, true, false}, {1300, 800, true, true}, {599, 800, false, false}, {800, 1000, false, false}};
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        resize(c.width, c.height);
        EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("sideRail")) == c.rail; }));
        // Needs no second wait: once the rail has reached its state the bar must be in the
        // opposite one.
        EXPECT_EQ(shown(QStringLiteral("bottomBar")), !c.rail);
        auto *shell = screen.findItem(QStringLiteral("MainAuthenticatedAppShell"));
        EXPECT_EQ(shell->property("railExtended").toBool(), c.extended);
        // The three destinations, wherever they are; a screen reader hears
        // which is the current one.
        for (const char *key : {"home", "notifications", "profile"}) {
            EXPECT_TRUE(shown(QString::fromLatin1(key))) << key;
            QAccessibleInterface *accessible =
                QAccessible::queryAccessibleInterface(screen.findItem(QString::fromLatin1(key)));
            ASSERT_NE(accessible, nullptr) << key;
            EXPECT_TRUE(accessible->state().checkable) << key;
            EXPECT_EQ(bool(accessible->state().checked), std::string_view(key) == "home") << key;
        }
    }
}

TEST_F(MainShellScreen, ReselectingADestinationReturnsItsBranchToItsFirstLocation)
{
    ASSERT_NO_FATAL_FAILURE(open());
    navigation.mgr().goToPath(QStringLiteral("/home/room/r1"));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("RoomDetailsView")); }));
    ASSERT_TRUE(screen.click(QStringLiteral("notifications")));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("ActiveNotificationsView")); }));
    // Coming from another branch, the first click brings back the room, since a branch keeps its
    // location. The second click, with home already current, is the one that goes to /home.
    ASSERT_TRUE(screen.click(QStringLiteral("home")));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("RoomDetailsView")); }));
    ASSERT_TRUE(screen.click(QStringLiteral("home")));
    EXPECT_TRUE(waitFor([&] { return navigation.router().location() == QStringLiteral("/home"); }));
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("HomeDashboardView")); }));
}

TEST_F(MainShellScreen, CtrlMTogglesTheDrawerWhichRaisesACodeAlert)
{
    ASSERT_NO_FATAL_FAILURE(open());
    auto *drawer = screen.find(QStringLiteral("rightDrawer"));
    ASSERT_NE(drawer, nullptr);
    QTest::keyClick(screen.window(), Qt::Key_M, Qt::ControlModifier);
    // Each key press waits for the previous move to finish: `opened` for opening, `visible`
    // turning false for closing. A press during a move could toggle from the wrong state.
    ASSERT_TRUE(waitFor([&] { return drawer->property("opened").toBool(); }));
    QTest::keyClick(screen.window(), Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return !drawer->property("visible").toBool(); }));

    QTest::keyClick(screen.window(), Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return drawer->property("opened").toBool(); }));
    ASSERT_TRUE(screen.click(QStringLiteral("newCodeAlertEntry")));
    EXPECT_TRUE(waitFor([&] { return navigation.router().location() == QStringLiteral("/codealert"); }));
    EXPECT_TRUE(waitFor([&] { return !drawer->property("visible").toBool(); }));
}

// The badge of the Notifications destination (the wide window has one).
class MainShellBadge : public MainShellScreen
{
protected:
    bool badgeShown() const { return shown(QStringLiteral("notificationBadge")); }
    bool progressShown() const { return shown(QStringLiteral("notificationBadgeProgress")); }
    // Gives an empty string both for a missing text and for a hidden one, so a stale text in a
    // hidden item does not count.
    QString label() const
    {
        QQuickItem *text = screen.findItem(QStringLiteral("notificationBadgeText"));
        return text && text->isVisible() ? text->property("text").toString() : QString();
    }
};

TEST_F(MainShellBadge, ShowsProgressUntilTheLoadThenTheNotificationsAwaitingAResponse)
{
    // Three ids in the first list and two in the second: the badge must reach 3, not 5, as the
    // second list holds accepted notifications.
    notifications.answerList({"a1", "a2", "a3"}, {"b1", "b2"}, 400);
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(badgeShown());
    EXPECT_TRUE(progressShown());
    EXPECT_EQ(label(), QString());

    ASSERT_TRUE(waitFor([&] { return label() == QStringLiteral("3"); }));
    EXPECT_TRUE(badgeShown());
    EXPECT_FALSE(progressShown());
}

TEST_F(MainShellBadge, ShowsAQuestionMarkAfterAFailedLoadAndNothingWhenNoneAwait)
{
    notifications.answerListFailure(500);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(waitFor([&] { return label() == QStringLiteral("?"); }));
    EXPECT_FALSE(progressShown());

    // A retry that finds only accepted notifications hides the badge.
    notifications.answerList({}, {"b1"});
    auto repo = UserNotificationsRepo::acquire();
    repo->queueNotificationRefresh();
    // From acquire to release there are only EXPECTs, so a failed check cannot skip the release.
    EXPECT_TRUE(waitFor([&] { return !badgeShown(); }));
    // One request from opening the shell and one from the refresh: the failed load was not
    // repeated on its own.
    EXPECT_EQ(notifications.listRequests(), 2);
    repo->release();
}

} // namespace

/*
 * Drives a NavigationMgr over the program's NavigationRouter and reads back through a probe which
 * screen shows, where it is placed and with which arguments. Pages lie on a root stack; a shell on
 * that stack has branches, each with a stack of its own. A go rebuilds the stack for a location
 * and keeps the pages both have in common, while a push adds a page on top and goBack takes it
 * off. A push returns a task that completes once its page is gone, whether by going back or by a
 * later go.
 */
#include "api/wire/NotificationRecords.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/NavigationShell.h"
#include "app/routing/PageStack.h"
#include "app/routing/RouteEntry.h"
#include "startup/NavigationRouter.h"
#include "support/QtPrinters.h"
#include "support/RouterProbe.h"
#include "support/ScopedNotificationService.h"
#include "support/WaitFor.h"

#include <QPointer>
#include <gtest/gtest.h>

using testsupport::RouterProbe;

namespace {

class Navigation : public ::testing::Test
{
protected:
    testsupport::ScopedNotificationService notificationService;
    // Declared before mgr because the router's callback reads it through the captured this.
    // Members are built in this order, so in a later place it could be read before it has a value.
    bool signedIn = true;
    NavigationMgr mgr{std::make_shared<NavigationRouter>([this] { return signedIn; }), true};
    AppRouter &router = mgr.router();
    RouterProbe probe{router};

    // Looks the shell up on each call, since moving to another shell replaces the entry and a
    // stored pointer would go stale. Null when the router has no shell entry.
    NavigationShell *shell() const
    {
        RouteEntry *e = router.shellEntry();
        return e ? e->shell() : nullptr;
    }
};

// Sets done once the push has completed. QCoro tasks start running at once, so the caller can
// check the new page right after this call. The flag is written later through the pointer, so it
// must outlive the coroutine.
QCoro::Task<> awaitPush(QCoro::Task<> task, bool *done)
{
    co_await std::move(task);
    *done = true;
}

TEST_F(Navigation, StartsAtHomeWhenSignedIn)
{
    EXPECT_EQ(probe.location(), QStringLiteral("/home"));
    // A placement is the shell's name with the branch index, or "root" for a page outside the
    // shells.
    EXPECT_EQ(probe.placement(), QStringLiteral("main:0"));
}

TEST_F(Navigation, GoInsideTheShellKeepsShellAndSharedPages)
{
    // The entries are later compared by address, which shows that a go keeps the same objects and
    // does not build equal ones.
    RouteEntry *shellEntry = router.shellEntry();
    RouteEntry *home = probe.current();
    mgr.goToRoomDetails(QStringLiteral("r1"), QStringLiteral("Room 1"));
    EXPECT_EQ(probe.location(), QStringLiteral("/home/room/r1?roomName=Room%201"));
    EXPECT_EQ(probe.screen(), QStringLiteral("RoomDetailsView"));
    EXPECT_EQ(router.shellEntry(), shellEntry);
    EXPECT_EQ(probe.branchDepth(), 2);
    EXPECT_EQ(shell()->currentBranch()->all().front(), home);

    // From one detail page to another, only the top page is replaced: the depth stays 2 with the
    // same home page below.
    mgr.goToUnitDetails(QStringLiteral("u1"), QStringLiteral("Unit"));
    EXPECT_EQ(probe.screen(), QStringLiteral("UnitDetailsView"));
    EXPECT_EQ(probe.branchDepth(), 2);
    EXPECT_EQ(shell()->currentBranch()->all().front(), home);
}

TEST_F(Navigation, BranchesKeepTheirStackAndResetOnReselect)
{
    mgr.goToRoomDetails(QStringLiteral("r1"), QStringLiteral("Room 1"));
    // A QPointer becomes null when its entry is deleted. The later check accepts a deleted entry
    // or one marked as left, so it does not depend on when the deletion happens.
    QPointer<RouteEntry> room = probe.current();

    shell()->goBranch(1);
    EXPECT_EQ(probe.screen(), QStringLiteral("ActiveNotificationsView"));
    EXPECT_EQ(probe.location(), QStringLiteral("/notifications"));
    // Without the second argument the branch comes back as it was left, with the room page on top.
    shell()->goBranch(0);
    EXPECT_EQ(probe.current(), room.data());
    EXPECT_EQ(probe.location(), QStringLiteral("/home/room/r1?roomName=Room%201"));

    // Selecting the selected destination returns it to its first location.
    shell()->goBranch(0, true);
    EXPECT_EQ(probe.screen(), QStringLiteral("HomeDashboardView"));
    EXPECT_EQ(probe.branchDepth(), 1);
    EXPECT_TRUE(room.isNull() || room->hasLeft());
    // The other branch still holds its page.
    EXPECT_EQ(shell()->branch(1)->depth(), 1);
    // Branch 2 was not selected in this test, so it still counts as unvisited.
    EXPECT_FALSE(shell()->isVisited(2));
}

TEST_F(Navigation, AcrossShellsDisposesTheShellLeft)
{
    // The first main shell has now visited branches 0 and 2, which matters for the last check.
    shell()->goBranch(2);
    QPointer<RouteEntry> mainShell = router.shellEntry();
    mgr.goToUserProfile(true);
    EXPECT_EQ(probe.placement(), QStringLiteral("config:7"));
    EXPECT_TRUE(mainShell.isNull() || mainShell->hasLeft());
    mgr.goToUserProfile(false);
    EXPECT_EQ(probe.placement(), QStringLiteral("main:2"));
    // This main shell is a new one that opened directly on branch 2. Had the old one been kept,
    // branch 0 would count as visited.
    EXPECT_FALSE(shell()->isVisited(0));
}

TEST_F(Navigation, PushOverTheShellAndBack)
{
    bool done = false;
    auto task = awaitPush(mgr.goToSystemStatus(), &done);
    EXPECT_EQ(probe.screen(), QStringLiteral("SystemStatusView"));
    EXPECT_EQ(probe.placement(), QStringLiteral("root"));
    EXPECT_EQ(probe.rootDepth(), 2);
    EXPECT_TRUE(mgr.goBack());
    EXPECT_EQ(probe.location(), QStringLiteral("/home"));
    // The push may complete after goBack has returned, so the flag is waited for.
    EXPECT_TRUE(testsupport::waitFor([&] { return done; }));
}

// A pushed page that a later go removes still completes its push.
TEST_F(Navigation, PushCompletesWhenAGoRemovesThePage)
{
    bool done = false;
    auto task = awaitPush(mgr.goToCreateCodeAlert(), &done);
    ASSERT_EQ(probe.screen(), QStringLiteral("CreateCodeAlertView"));
    // The go replaces the whole root stack, shell included, which leaves the login page alone at
    // depth 1.
    mgr.goToLogin(QStringLiteral("Session expired. Please log in again."));
    EXPECT_EQ(probe.screen(), QStringLiteral("UserLoginView"));
    EXPECT_EQ(probe.rootDepth(), 1);
    EXPECT_EQ(probe.arguments().value(QStringLiteral("logOffReason")),
              QStringLiteral("Session expired. Please log in again."));
    EXPECT_TRUE(testsupport::waitFor([&] { return done; }));
}

TEST_F(Navigation, PushInsideTheConfigShell)
{
    mgr.goToUserProfile(true);
    // Branch 5 holds the list of sounds. The detail page belongs to the same branch, so it is
    // pushed there and not onto the root stack.
    shell()->goBranch(5);
    bool done = false;
    auto task = awaitPush(mgr.goToSoundDetails(7), &done);
    EXPECT_EQ(probe.location(), QStringLiteral("/config/sounds/7"));
    EXPECT_EQ(probe.placement(), QStringLiteral("config:5"));
    EXPECT_EQ(probe.branchDepth(), 2);
    // A push to a location above the current one is a go: back to the list.
    mgr.goTo(QUrl(QStringLiteral("/config/sounds")), true);
    EXPECT_EQ(probe.screen(), QStringLiteral("AllSoundsConfigView"));
    EXPECT_EQ(probe.branchDepth(), 1);
    EXPECT_TRUE(testsupport::waitFor([&] { return done; }));
}

// Paths are compared by segment: category 1 is not above category 12.
TEST_F(Navigation, GoOrPushComparesBySegment)
{
    mgr.goToCustomCategorySettings(QStringLiteral("12"));
    ASSERT_EQ(probe.rootDepth(), 2);
    // As plain text this path is the beginning of the one ending in 12, which would make it a
    // location above and turn the push into a go. By segments they differ, so the page is added
    // and the depth grows from 2 to 3.
    mgr.goToCustomCategorySettings(QStringLiteral("1"));
    EXPECT_EQ(probe.rootDepth(), 3);
    EXPECT_EQ(probe.arguments().value(QStringLiteral("categoryId")), QStringLiteral("1"));
    EXPECT_EQ(probe.location(), QStringLiteral("/config/customcategory/1"));
}

TEST_F(Navigation, SamePathWithOtherQueryChangesNothing)
{
    shell()->goBranch(1);
    RouteEntry *list = probe.current();
    // Neither a push nor a go acts when the path is already shown: the entry stays the same object
    // and the new query is not taken over.
    mgr.goTo(QUrl(QStringLiteral("/notifications?unlockDevice=true")), true);
    mgr.goTo(QUrl(QStringLiteral("/notifications?unlockDevice=true")), false);
    EXPECT_EQ(probe.current(), list);
    EXPECT_EQ(probe.location(), QStringLiteral("/notifications"));

    MyNotificationDto n;
    n.id = "n1";
    n.alert.unlock = true;
    mgr.goToFullscreenNotifications(n);
    EXPECT_EQ(probe.location(), QStringLiteral("/fullscreen?notificationId=n1&unlockDevice=true"));
    n.id = "n2";
    // Only the query differs from the page for n1, so no second page is added and the depth stays
    // 2.
    mgr.goToFullscreenNotifications(n);
    EXPECT_EQ(probe.rootDepth(), 2);
}

TEST_F(Navigation, GoBackOnTheBareHome)
{
    // With nothing to take off, goBack(false) returns false, while the default call returns true
    // and ends at home.
    EXPECT_FALSE(mgr.goBack(false));
    EXPECT_TRUE(mgr.goBack());
    EXPECT_EQ(probe.location(), QStringLiteral("/home"));
    EXPECT_EQ(probe.rootDepth(), 1);
}

TEST_F(Navigation, RoomWithAndWithoutPush)
{
    // The last argument picks the route as well as the stack: a push shows /room/... on the root,
    // a go shows /home/room/... inside the shell.
    mgr.goToRoomDetails(QStringLiteral("r1"), QStringLiteral("A"), true);
    EXPECT_EQ(probe.placement(), QStringLiteral("root"));
    EXPECT_EQ(probe.location(), QStringLiteral("/room/r1?roomName=A"));
    mgr.goBack();
    mgr.goToRoomDetails(QStringLiteral("r1"), QStringLiteral("A"), false);
    EXPECT_EQ(probe.placement(), QStringLiteral("main:0"));
    EXPECT_EQ(probe.location(), QStringLiteral("/home/room/r1?roomName=A"));
}

TEST_F(Navigation, CategorySettingsAsDialogOrPage)
{
    mgr.goToNotificationProfileDetails(QStringLiteral("p1"));
    const QString details = probe.location();
    // The first argument decides the form: 601 opens a dialog, 600 further down opens a page.
    mgr.goToNotificationProfileCategorySettings(601, QStringLiteral("p1"), QStringLiteral("c1"));
    ASSERT_EQ(router.rootStack()->dialogObjects().size(), 1);
    auto *dialog = qobject_cast<RouteEntry *>(router.rootStack()->dialogObjects().front());
    EXPECT_EQ(dialog->screen(), QStringLiteral("NotificationAlertSettingsView"));
    // A dialog lies over the page without changing the location, and goBack closes it before it
    // touches any page.
    EXPECT_EQ(probe.location(), details);
    EXPECT_TRUE(mgr.goBack());
    EXPECT_TRUE(router.rootStack()->dialogObjects().isEmpty());
    EXPECT_EQ(probe.location(), details);

    mgr.goToNotificationProfileCategorySettings(600, QStringLiteral("p1"), QStringLiteral("c1"));
    EXPECT_TRUE(router.rootStack()->dialogObjects().isEmpty());
    EXPECT_EQ(probe.location(), QStringLiteral("/config/notificationprofiles/p1/categories/c1"));
}

TEST_F(Navigation, LocationsFromOperations)
{
    struct Case
    {
        // Kept as a function so that the call runs inside the loop, after the return to home.
        std::function<void()> call;
        const char *location;
    };
    // Ids and names are escaped to keep their meaning in a URL. The slash in "n 1/x" becomes %2F
    // so that the id stays one segment, and "&" and "+" are escaped so that they are not read as a
    // separator or a space.
    const Case cases[] = {
        {[&] { mgr.goToNotificationDetails(QStringLiteral("n 1/x"), NotificationType::patientalarm); },
         "/notifications/n%201%2Fx?type=patientalarm&unlockDevice=true&isUserAction=true"},
        {[&] { mgr.goToMyTopology(); }, "/mytopology"},
        {[&] { mgr.goToMyFacility(QStringLiteral("f1")); }, "/myfacility/f1"},
        {[&] { mgr.goToMyUnit(QStringLiteral("u1")); }, "/myunit/u1"},
        {[&] { mgr.goToFacilityDetails(QStringLiteral("f1"), QStringLiteral("F&G")); }, "/home/facility/f1?facilityName=F%26G"},
        {[&] { mgr.goToEnterpriseDetails(QStringLiteral("e1"), QStringLiteral("E+")); }, "/home/enterprise/e1?enterpriseName=E%2B"},
        {[&] { mgr.goToCreatePublicAnnouncement(QStringLiteral("l1")); }, "/create-announcement/l1"},
        {[&] { mgr.goToTopologyNotificationSettings(QStringLiteral("l1"), QStringLiteral("Ward")); },
         "/config/notificationsettings/location/l1?locationName=Ward"},
        {[&] { mgr.goToCustomCategorySettings(QString()); }, "/config/customcategory/"},
        {[&] { mgr.goToHostnameConfig(); }, "/setup"},
        {[&] { mgr.goToPath(QStringLiteral("/notifications/n9?type=simpletext"), true); }, "/notifications/n9?type=simpletext"},
    };
    for (const Case &c : cases) {
        // Every case starts from home, so its location does not depend on the case before it.
        mgr.goToHome();
        c.call();
        EXPECT_EQ(probe.location(), QString::fromLatin1(c.location));
    }
    // The enterprise name with "+" reads back as typed.
    mgr.goToEnterpriseDetails(QStringLiteral("e1"), QStringLiteral("E+ 1"));
    EXPECT_EQ(probe.arguments().value(QStringLiteral("enterpriseName")), QStringLiteral("E+ 1"));
}

TEST_F(Navigation, OnlyInternalPathsAreFollowed)
{
    // Refused are links with a scheme or a host, a path without a leading slash, a fragment and a
    // broken percent escape. The location staying at home shows that nothing was opened.
    for (const char *link : {"https://example.invalid/notifications/1", "//example.invalid/home", "notifications/1",
                             "javascript:alert(1)", "/notifications/1#x", "/bad%zz"}) {
        mgr.goToPath(QString::fromLatin1(link), true);
        EXPECT_EQ(probe.location(), QStringLiteral("/home")) << link;
    }
    // The path alone, /home/room/1, would lead to a room, so it is the scheme and host that must
    // stop it. The rule holds for goTo as well as for goToPath.
    mgr.goTo(QUrl(QStringLiteral("https://example.invalid/home/room/1")), false);
    EXPECT_EQ(probe.location(), QStringLiteral("/home"));
}

} // namespace

/*
 * Checks which screen, placement, arguments and location a URL leads to in the application's
 * NavigationRouter, and how redirects change that. RouteTable sends the location of each table row
 * through go() and reads the result back with a RouterProbe. The RedirectGuard tests control
 * whether the user counts as signed in through a callback, and follow the location kept pending
 * while signed out. The last test builds a bare AppRouter to reach redirect loops and the redirect
 * limit. The others create a ScopedNotificationService before the router, so it outlives the
 * router.
 */
#include "app/routing/AppRouter.h"
#include "app/routing/PageStack.h"
#include "app/routing/RouteEntry.h"
#include "startup/NavigationRouter.h"
#include "screens/notfound/PageNotFoundScreen.h"
#include "support/QtPrinters.h"
#include "support/RouterProbe.h"
#include "support/ScopedNotificationService.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

using testsupport::RouterProbe;

namespace {

// One row of the route table. Arguments are compared as a whole map, so a missing key and an extra
// key both fail the row, and a key without a value must be listed with none.
struct RouteCase
{
    const char *location;
    const char *screen;
    const char *placement;
    QVariantMap arguments;
    // The location the router reports, when not the one asked for.
    const char *reported = nullptr;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of RouteCase. Failed rows are then named by their location instead of a byte dump.
void PrintTo(const RouteCase &c, std::ostream *os)
{
    *os << c.location;
}

// An invalid QVariant, for an argument whose key is present although the location gives no value:
// plain /login still has logOffReason.
const QVariant none;

// Member order matters: signedIn must be set before navigation is built, because the router can
// ask for it while opening its first location, before a test has called go(). The service is built
// first and destroyed last.
class RouteTable : public ::testing::TestWithParam<RouteCase>
{
protected:
    testsupport::ScopedNotificationService notificationService;
    bool signedIn = true;
    NavigationRouter navigation{[this] { return signedIn; }};
};

TEST_P(RouteTable, OpensItsScreen)
{
    const RouteCase &c = GetParam();
    AppRouter &router = navigation.router();
    router.go(QUrl(QString::fromUtf8(c.location)));
    RouterProbe probe(router);
    EXPECT_EQ(probe.screen(), QString::fromUtf8(c.screen));
    EXPECT_EQ(probe.placement(), QString::fromUtf8(c.placement));
    EXPECT_EQ(probe.arguments(), c.arguments);
    // The row's own location is the expected one unless reported is set. For "/" that gives /home,
    // while /home/ keeps its trailing slash.
    EXPECT_EQ(probe.location(), QString::fromUtf8(c.reported ? c.reported : c.location));
}

using M = QVariantMap;
const QString k(const char *s)
{
    return QString::fromLatin1(s);
}

// The rows pin the finer rules as well. Arguments are percent-decoded, so Room%201 gives "Room 1",
// while the reported location keeps its encoding. Paths and notification types are case-sensitive:
// /Home and type=LabReport end on the error page. isUserAction=TRUE still counts as true, and
// without it the argument is false. A sound id becomes a qint64, and 7a gives an error page inside
// config:5, whereas an unknown path such as /home/nowhere gives one at the root. unlockDevice is
// accepted but is not among the arguments.
INSTANTIATE_TEST_SUITE_P(
    EveryPattern, RouteTable,
    ::testing::Values(
        RouteCase{"/login?logOffReason=Session%20expired.%20Please%20log%20in%20again.", "UserLoginView", "root",
                  M{{k("logOffReason"), k("Session expired. Please log in again.")}}},
        RouteCase{"/login", "UserLoginView", "root", M{{k("logOffReason"), none}}},
        RouteCase{"/setup", "HostnameConfigView", "root", M{}},
        RouteCase{"/home", "HomeDashboardView", "main:0", M{}},
        RouteCase{"/home/room/r1?roomName=Room%201", "RoomDetailsView", "main:0",
                  M{{k("roomId"), k("r1")}, {k("roomName"), k("Room 1")}}},
        RouteCase{"/home/unit/u1?unitName=U", "UnitDetailsView", "main:0",
                  M{{k("unitId"), k("u1")}, {k("unitName"), k("U")}}},
        RouteCase{"/home/facility/f1", "FacilityDetailsView", "main:0",
                  M{{k("facilityId"), k("f1")}, {k("facilityName"), none}}},
        RouteCase{"/home/enterprise/e1?enterpriseName=E", "EnterpriseDetailsView", "main:0",
                  M{{k("enterpriseId"), k("e1")}, {k("enterpriseName"), k("E")}}},
        RouteCase{"/notifications?unlockDevice=true", "ActiveNotificationsView", "main:1", M{}},
        RouteCase{"/userprofile", "UserProfileView", "main:2", M{{k("isConfig"), false}}},
        RouteCase{"/config/usermanagement", "UserManagementSettingsView", "config:0", M{}},
        RouteCase{"/config/globalnotification", "NotificationSystemSettingsView", "config:1", M{}},
        RouteCase{"/config/notificationprofiles", "AllNotificationProfilesConfigView", "config:2", M{}},
        RouteCase{"/config/notificationsettings", "LocationSelectConfigView", "config:3", M{}},
        RouteCase{"/config/notificationcategories", "AllCustomCategoriesView", "config:4", M{}},
        RouteCase{"/config/sounds", "AllSoundsConfigView", "config:5", M{}},
        RouteCase{"/config/sounds/7", "SoundViewerView", "config:5", M{{k("soundId"), qint64(7)}}},
        RouteCase{"/config/sounds/7a", "PageNotFoundScreen", "config:5",
                  M{{k("detail"), k("Sound ID is not a valid number: 7a")}}},
        RouteCase{"/config/reports", "NotificationReportsView", "config:6", M{}},
        RouteCase{"/config/profile", "UserProfileView", "config:7", M{{k("isConfig"), true}}},
        RouteCase{"/fullscreen?notificationId=n1&unlockDevice=true", "FullscreenNotificationView", "root", M{}},
        RouteCase{"/mytopology", "MyTopologyView", "root", M{{k("facilityId"), none}, {k("unitId"), none}}},
        RouteCase{"/myfacility/f1", "MyTopologyView", "root", M{{k("facilityId"), k("f1")}, {k("unitId"), none}}},
        RouteCase{"/myunit/u1", "MyTopologyView", "root", M{{k("facilityId"), none}, {k("unitId"), k("u1")}}},
        RouteCase{"/notifications/n1?type=labreport&isUserAction=TRUE", "NotificationDetailsView", "root",
                  M{{k("notificationId"), k("n1")},
                    {k("type"), k("labreport")},
                    {k("isUserAction"), true},
                    {k("popOnClose"), true}}},
        RouteCase{"/notifications/n1", "NotificationDetailsView", "root",
                  M{{k("notificationId"), k("n1")}, {k("type"), none}, {k("isUserAction"), false}, {k("popOnClose"), true}}},
        // A kind this version does not know is a member too: its details open.
        RouteCase{"/notifications/n1?type=swaggerGeneratedUnknown", "NotificationDetailsView", "root",
                  M{{k("notificationId"), k("n1")},
                    {k("type"), k("swaggerGeneratedUnknown")},
                    {k("isUserAction"), false},
                    {k("popOnClose"), true}}},
        RouteCase{"/notifications/n1?type=LabReport", "PageNotFoundScreen", "root",
                  M{{k("detail"), k("Invalid notification type: LabReport")}}},
        // An encoded "/" stays inside its segment.
        RouteCase{"/notifications/a%2Fb%3Fc", "NotificationDetailsView", "root",
                  M{{k("notificationId"), k("a/b?c")}, {k("type"), none}, {k("isUserAction"), false}, {k("popOnClose"), true}}},
        RouteCase{"/config/notificationsettings/location/l1?locationName=Ward%20A", "LocationNotificationSettingsView", "root",
                  M{{k("locationId"), k("l1")}, {k("locationName"), k("Ward A")}}},
        RouteCase{"/config/notificationprofiles/p1", "NotificationProfileDetailsView", "root", M{{k("profileId"), k("p1")}}},
        RouteCase{"/config/notificationprofiles/p1/categories/c1", "NotificationAlertSettingsView", "root",
                  M{{k("profileId"), k("p1")}, {k("categoryId"), k("c1")}}},
        RouteCase{"/systemstatus", "SystemStatusView", "root", M{}},
        RouteCase{"/room/r1", "RoomDetailsView", "root", M{{k("roomId"), k("r1")}, {k("roomName"), none}}},
        RouteCase{"/unit/u1", "UnitDetailsView", "root", M{{k("unitId"), k("u1")}, {k("unitName"), none}}},
        RouteCase{"/facility/f1", "FacilityDetailsView", "root", M{{k("facilityId"), k("f1")}, {k("facilityName"), none}}},
        RouteCase{"/enterprise/e1", "EnterpriseDetailsView", "root",
                  M{{k("enterpriseId"), k("e1")}, {k("enterpriseName"), none}}},
        RouteCase{"/codealert", "CreateCodeAlertView", "root", M{}},
        RouteCase{"/create-announcement/l1", "CreatePublicAnnouncementView", "root", M{{k("locationId"), k("l1")}}},
        // An id that is no topic segment is no location.
        RouteCase{"/create-announcement/l%2B1", "PageNotFoundScreen", "root", M{{k("detail"), none}}},
        RouteCase{"/config/customcategory/12", "CustomCategorySettingsView", "root", M{{k("categoryId"), k("12")}}},
        RouteCase{"/config/customcategory", "CustomCategorySettingsView", "root", M{{k("categoryId"), QString()}}},
        RouteCase{"/nowhere", "PageNotFoundScreen", "root", M{{k("detail"), none}}},
        RouteCase{"/home/nowhere", "PageNotFoundScreen", "root", M{{k("detail"), none}}},
        RouteCase{"/Home", "PageNotFoundScreen", "root", M{{k("detail"), none}}},
        RouteCase{"/home/", "HomeDashboardView", "main:0", M{}, "/home/"},
        RouteCase{"/", "HomeDashboardView", "main:0", M{}, "/home"}));

TEST(RedirectGuard, StartSignedOutThenSignIn)
{
    testsupport::ScopedNotificationService notificationService;
    bool signedIn = false;
    // Captured by reference: assigning signedIn later signs the user in without telling the
    // router, which asks again at its next navigation.
    NavigationRouter navigation([&] { return signedIn; });
    AppRouter &router = navigation.router();
    RouterProbe probe(router);
    EXPECT_EQ(probe.screen(), QStringLiteral("UserLoginView"));
    EXPECT_EQ(probe.location(), QStringLiteral("/login"));
    // What is kept is the location that was asked for, "/", and not /home, to which "/" leads.
    EXPECT_EQ(navigation.redirectHelper().pendingLocation(), QStringLiteral("/"));

    signedIn = true;
    router.go(QUrl(QStringLiteral("/home")));
    EXPECT_EQ(probe.screen(), QStringLiteral("HomeDashboardView"));
    EXPECT_EQ(probe.location(), QStringLiteral("/home"));
    EXPECT_FALSE(navigation.redirectHelper().pendingLocation().has_value());
}

TEST(RedirectGuard, DeepLinkWhileSignedOutOpensAfterSignIn)
{
    testsupport::ScopedNotificationService notificationService;
    bool signedIn = true;
    NavigationRouter navigation([&] { return signedIn; });
    AppRouter &router = navigation.router();
    RouterProbe probe(router);
    signedIn = false;
    const QString link = QStringLiteral("/notifications/n7?type=labreport&unlockDevice=true&isUserAction=TRUE");
    router.push(QUrl(link));
    EXPECT_EQ(probe.screen(), QStringLiteral("UserLoginView"));
    // The redirected push leaves one entry at the root: the login screen does not lie on top of
    // the earlier page.
    EXPECT_EQ(probe.rootDepth(), 1);
    // A later signed-out location replaces the pending one... and the login's
    // own visits do not touch it.
    router.go(QUrl(QStringLiteral("/login?logOffReason=x")));
    EXPECT_EQ(navigation.redirectHelper().pendingLocation(), link);

    signedIn = true;
    // /home is only the trigger: the pending link takes its place, with its query intact.
    router.go(QUrl(QStringLiteral("/home")));
    EXPECT_EQ(probe.screen(), QStringLiteral("NotificationDetailsView"));
    EXPECT_EQ(probe.location(), link);
    EXPECT_EQ(probe.arguments().value(QStringLiteral("type")), QStringLiteral("labreport"));
    EXPECT_EQ(probe.arguments().value(QStringLiteral("isUserAction")), true);
}

// With a reader that is constantly true, the guard must not send the user away from these two
// pages.
TEST(RedirectGuard, SignedInUserStaysOnLoginAndSetup)
{
    testsupport::ScopedNotificationService notificationService;
    NavigationRouter navigation([] { return true; });
    AppRouter &router = navigation.router();
    RouterProbe probe(router);
    router.go(QUrl(QStringLiteral("/login")));
    EXPECT_EQ(probe.screen(), QStringLiteral("UserLoginView"));
    router.go(QUrl(QStringLiteral("/setup")));
    EXPECT_EQ(probe.screen(), QStringLiteral("HostnameConfigView"));
}

TEST(RedirectGuard, InactiveApplicationForgetsThePendingLocation)
{
    testsupport::ScopedNotificationService notificationService;
    bool signedIn = false;
    NavigationRouter navigation([&] { return signedIn; });
    AppRouter &router = navigation.router();
    router.go(QUrl(QStringLiteral("/systemstatus")));
    // An ASSERT, since without a pending location the checks below would prove little: home would
    // open anyway.
    ASSERT_EQ(navigation.redirectHelper().pendingLocation(), QStringLiteral("/systemstatus"));
    // The handler is called directly, so the test needs no real change of the application state.
    // Becoming active keeps the location, becoming inactive drops it.
    navigation.redirectHelper()._onStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(navigation.redirectHelper().pendingLocation().has_value());
    navigation.redirectHelper()._onStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(navigation.redirectHelper().pendingLocation().has_value());
    signedIn = true;
    router.go(QUrl(QStringLiteral("/home")));
    EXPECT_EQ(RouterProbe(router).screen(), QStringLiteral("HomeDashboardView"));
}

// Covers a NavigationRouter built without a callback, which falls back on the reader set for the
// whole process. That reader is set before the router is built, because the first location is
// already checked against it.
TEST(RedirectGuard, ProcessWideReaderServesRoutersWithoutOne)
{
    testsupport::ScopedNotificationService notificationService;
    bool signedIn = false;
    RedirectHelper::setSignedInReader([&] { return signedIn; });
    NavigationRouter navigation;
    RouterProbe probe(navigation.router());
    EXPECT_EQ(probe.screen(), QStringLiteral("UserLoginView"));
    signedIn = true;
    navigation.router().go(QUrl(QStringLiteral("/home")));
    EXPECT_EQ(probe.screen(), QStringLiteral("HomeDashboardView"));
    // The stored lambda refers to the local signedIn and would outlive it, so it is cleared before
    // the test returns. A failing ASSERT above would return early and skip this line; the EXPECTs
    // do not.
    RedirectHelper::setSignedInReader({});
}

// Redirects that do not settle end on the error page at the asked location.
TEST(Redirects, LoopAndLimitShowTheErrorPage)
{
    // Each page is named after its own location, so probe.screen() tells which one was reached.
    // The builder keeps the bare pointer, which works for string literals because they live as
    // long as the program.
    auto page = [](const char *name) {
        return RouteNode::page(QString::fromLatin1(name), [name](const RouteState &) {
            return RoutePage(QString::fromLatin1(name), QUrl());
        });
    };
    AppRouter::Config config;
    for (const char *p : {"/a", "/b", "/r0", "/r1", "/r2", "/r3", "/r4", "/r5", "/r6", "/s0"})
        config.routes.push_back(page(p));
    // Asked again for each location it returns, until it gives nullopt. /a and /b send each other
    // round in a loop; /r0 to /r5 each step to the next number, and /r6 stays.
    config.redirect = [](const RouteState &s) -> std::optional<QString> {
        const QString at = s.matchedLocation();
        if (at == QStringLiteral("/a"))
            return QStringLiteral("/b");
        if (at == QStringLiteral("/b"))
            return QStringLiteral("/a");
        if (at.startsWith(QStringLiteral("/r"))) {
            const int n = at.mid(2).toInt();
            if (n < 6)
                return QStringLiteral("/r%1").arg(n + 1);
        }
        if (at == QStringLiteral("/s0"))
            return QStringLiteral("https://elsewhere.example/");
        return std::nullopt;
    };
    config.errorBuilder = [](const RouteState &) { return PageNotFoundScreen::page(); };
    AppRouter router(std::move(config));
    RouterProbe probe(router);

    router.go(QUrl(QStringLiteral("/a")));
    EXPECT_EQ(probe.screen(), QStringLiteral("PageNotFoundScreen"));
    EXPECT_EQ(probe.location(), QStringLiteral("/a"));

    // /r1 reaches /r6 in five steps and /r0 needs one more, so the limit lies exactly between
    // them.
    router.go(QUrl(QStringLiteral("/r1")));  // five redirects: allowed
    EXPECT_EQ(probe.screen(), QStringLiteral("/r6"));
    router.go(QUrl(QStringLiteral("/r0")));  // six: too many
    EXPECT_EQ(probe.screen(), QStringLiteral("PageNotFoundScreen"));
    EXPECT_EQ(probe.location(), QStringLiteral("/r0"));

    router.go(QUrl(QStringLiteral("/s0")));
    EXPECT_EQ(probe.screen(), QStringLiteral("PageNotFoundScreen"));
}

} // namespace

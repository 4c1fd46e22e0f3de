/*
 * Builds the table of locations and the router that serves it. The first call of router() creates
 * the router from routeTable(), the redirect helper and a not-found page, then sends it to "/";
 * later calls return the same object. Each route turns a RouteState into a RoutePage, through a
 * screen's own route function or through the placeholder builder. Builders that check their path
 * values answer a missing or unreadable one with the not-found page.
 */
#include "app/startup/NavigationRouter.h"

#include "api/wire/NotificationServiceEnums.h"
#include "app/routing/AppRouter.h"
#include "core/LocalizationInitializer.h"
#include "screens/config/ConfigNavigationShell.h"
#include "screens/config/LocationSelectConfigView.h"
#include "screens/hostnameconfig/HostnameConfigView.h"
#include "screens/login/UserLoginView.h"
#include "screens/mainshell/MainAuthenticatedAppShell.h"
#include "screens/notfound/PageNotFoundScreen.h"
#include "screens/profiles/AllNotificationProfilesConfigView.h"
#include "screens/profiles/NotificationAlertSettingsView.h"
#include "screens/profiles/NotificationProfileDetailsView.h"
#include "screens/userprofile/UserProfileView.h"
#include "screens/widgets/PlaceholderPage.h"

#include <QRegularExpression>

namespace {

// Asks the initializer on each call instead of keeping the reference, so a message is built from
// the strings held at that moment.
const AppStrings &strings()
{
    return LocalizationInitializer::instance().appStrings();
}

// An absent value becomes an invalid QVariant, which keeps it apart from a present but empty
// string in the recorded arguments.
QVariant opt(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// Records what the route read from the location, for the logs and tests.
RoutePage described(RoutePage page, QVariantMap arguments)
{
    page.setArguments(std::move(arguments));
    return page;
}

// A route that needs a path value shows the not-found page without it.
template <typename Build>
RoutePage withPathValue(const RouteState &state, const QString &name, Build build)
{
    // The builder runs only when the value is present, so it needs no check of its own for that.
    // An empty string still counts as present and is passed on.
    const std::optional<QString> value = state.pathParameter(name);
    if (!value)
        return PageNotFoundScreen::page();
    return build(*value);
}

// Walks the enum's value list and compares names exactly, so a name in another letter case finds
// nothing.
std::optional<NotificationType> notificationTypeByName(const QString &name)
{
    for (NotificationType t : WireEnum<NotificationType>::values) {
        // Skipped so that this member's own name in a location is refused like any unlisted name.
        if (t == NotificationType::swaggerGeneratedUnknown)
            continue;
        if (QString::fromStdString(WireEnum<NotificationType>::memberName(t)) == name)
            return t;
    }
    return std::nullopt;
}

// The pattern decides the form and toLongLong the range. "+7" gives 7 and "-3" gives -3; "7.5"
// fails the pattern; "9223372036854775808" passes it but exceeds qint64, so ok turns false and
// nothing is returned.
std::optional<qint64> wholeNumber(const QString &text)
{
    // Needed besides toLongLong, which ignores spaces around a number and would take " 7". Static,
    // so the pattern is set up once.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

using Names = std::initializer_list<const char *>;

// The route builder of a screen not built yet (PlaceholderPage::route).
RouteNode::PageBuilder placeholder(const char *screen, Names pathValues = {}, Names queryValues = {},
                                   std::initializer_list<std::pair<const char *, QVariant>> fixed = {})
{
    // The names are copied into QStrings because the returned builder outlives the initializer
    // lists, whose arrays end with the caller's expression.
    auto names = [](Names list) {
        QStringList out;
        for (const char *name : list)
            out << QString::fromLatin1(name);
        return out;
    };
    // Holds arguments that the location does not supply, such as the unitId of
    // "/myfacility/:facilityId". A name listed twice keeps its last value, since insert replaces.
    QVariantMap fixedArguments;
    for (const auto &[name, value] : fixed)
        fixedArguments.insert(QString::fromLatin1(name), value);
    return PlaceholderPage::route(QString::fromLatin1(screen), names(pathValues), names(queryValues), fixedArguments);
}

} // namespace

// Only hands the reader to the redirect helper; no route is built until router() is first called.
NavigationRouter::NavigationRouter(RedirectHelper::SignedInReader isSignedIn)
    : _redirectHelper(std::move(isSignedIn))
{
}

// Defined where AppRouter is a complete type, which deleting the router requires.
NavigationRouter::~NavigationRouter() = default;

AppRouter &NavigationRouter::router()
{
    if (!_router)
        _setupRouter();
    return *_router;
}

// Gives the same page as the profile and category route, but straight from the ids. No location is
// read, so the not-found check of that route does not apply and the caller answers for both ids.
RoutePage NavigationRouter::alertSettingsDialog(const QString &profileId, const QString &categoryId) const
{
    return NotificationAlertSettingsView::route(profileId, categoryId);
}

void NavigationRouter::_setupRouter()
{
    AppRouter::Config config;
    config.routes = routeTable();
    // Captures this, so the object must stay at its address for as long as the router can call the
    // redirect.
    config.redirect = [this](const RouteState &state) { return _redirectHelper.getRedirect(state); };
    config.errorBuilder = [](const RouteState &) { return PageNotFoundScreen::page(); };
    config.redirectLimit = 5;
    // Stored before the first navigation, so that code run during go that calls router() gets this
    // router instead of starting a second set-up.
    _router = std::make_unique<AppRouter>(std::move(config));
    // The table has no entry for "/", so the first screen shown depends on the redirect.
    _router->go(QUrl(QStringLiteral("/")));
}

// Makes a new table on each call. Pages listed after the two shells stand outside them, even where
// their location begins like a shell page's, as "/notifications/:notificationId" does.
std::vector<RouteNode> NavigationRouter::routeTable()
{
    using S = const RouteState &;
    // Two different kinds of nothing: none is passed on as an empty text, noValue as a QVariant
    // without a type.
    const QString none;
    const QVariant noValue;
    std::vector<RouteNode> routes;

    routes.push_back(RouteNode::page(QStringLiteral("/login"), [](S s) {
        // The reason is optional. The screen and the recorded arguments get the same value, an
        // absent one being recorded as an invalid QVariant.
        const auto reason = s.queryParameter(QStringLiteral("logOffReason"));
        return described(UserLoginView::route(reason), {{QStringLiteral("logOffReason"), opt(reason)}});
    }));
    routes.push_back(RouteNode::page(QStringLiteral("/setup"), [](S) { return HostnameConfigView::route(); }));

    // The location screens, at the root and stacked over home.
    auto locationRoutes = [] {
        // Each call makes new nodes, since one set is moved under "/home" and another into the
        // root list. The id is a path value and the name a query value: "/room/5?roomName=East"
        // carries roomId "5" and roomName "East".
        std::vector<RouteNode> out;
        out.push_back(RouteNode::page(QStringLiteral("/room/:roomId"),
                                      placeholder("RoomDetailsView", {"roomId"}, {"roomName"})));
        out.push_back(RouteNode::page(QStringLiteral("/unit/:unitId"),
                                      placeholder("UnitDetailsView", {"unitId"}, {"unitName"})));
        out.push_back(RouteNode::page(QStringLiteral("/facility/:facilityId"),
                                      placeholder("FacilityDetailsView", {"facilityId"}, {"facilityName"})));
        out.push_back(RouteNode::page(QStringLiteral("/enterprise/:enterpriseId"),
                                      placeholder("EnterpriseDetailsView", {"enterpriseId"}, {"enterpriseName"})));
        return out;
    };

    // Main shell: home (with its location screens stacked over it),
    // notifications, profile.
    {
        std::vector<RouteNode> home;
        home.push_back(RouteNode::page(QStringLiteral("/home"), placeholder("HomeDashboardView"), locationRoutes()));
        std::vector<RouteNode> notifications;
        notifications.push_back(RouteNode::page(QStringLiteral("/notifications"), placeholder("ActiveNotificationsView")));
        std::vector<RouteNode> profile;
        // UserProfileView also serves "/config/profile"; the flag tells the two uses apart, and
        // the recorded argument must match the one given to the screen.
        profile.push_back(RouteNode::page(QStringLiteral("/userprofile"), [](S) {
            return described(UserProfileView::route(false), {{QStringLiteral("isConfig"), false}});
        }));
        // The shell receives its branches in this order, so rearranging them changes their
        // positions.
        routes.push_back(RouteNode::shell(QStringLiteral("main"), &MainAuthenticatedAppShell::route,
                                          {std::move(home), std::move(notifications), std::move(profile)}));
    }

    // Configuration shell, eight branches.
    {
        // Builds the one-node branch with push_back because a braced list would copy the node:
        // elements of an initializer list are const and cannot be moved out.
        auto one = [](RouteNode node) {
            std::vector<RouteNode> branch;
            branch.push_back(std::move(node));
            return branch;
        };
        // The order of the pushes sets each branch's position: user management is 0, sounds 5 and
        // profile 7. A branch inserted in the middle shifts all those after it.
        std::vector<std::vector<RouteNode>> branches;
        branches.push_back(one(RouteNode::page(QStringLiteral("/config/usermanagement"),
                                               placeholder("UserManagementSettingsView"))));
        branches.push_back(one(RouteNode::page(QStringLiteral("/config/globalnotification"),
                                               placeholder("NotificationSystemSettingsView"))));
        branches.push_back(one(RouteNode::page(QStringLiteral("/config/notificationprofiles"),
                                               [](S) { return AllNotificationProfilesConfigView::route(); })));
        branches.push_back(one(RouteNode::page(QStringLiteral("/config/notificationsettings"),
                                               [](S) { return LocationSelectConfigView::page(); })));
        branches.push_back(one(RouteNode::page(QStringLiteral("/config/notificationcategories"),
                                               placeholder("AllCustomCategoriesView"))));
        {
            std::vector<RouteNode> soundChildren;
            soundChildren.push_back(RouteNode::page(QStringLiteral("/:soundId"), [](S s) {
                // The raw text must be present and then be a whole number. "12" gives the page a
                // numeric soundId of 12, while "abc" or a number beyond 64 bits gives a not-found
                // page whose message is made from the raw text.
                return withPathValue(s, QStringLiteral("soundId"), [&](const QString &raw) {
                    const auto id = wholeNumber(raw);
                    if (!id)
                        return PageNotFoundScreen::page(strings().invalidSoundId(raw));
                    return PlaceholderPage::page(QStringLiteral("SoundViewerView"), {{QStringLiteral("soundId"), *id}});
                });
            }));
            branches.push_back(one(RouteNode::page(QStringLiteral("/config/sounds"), placeholder("AllSoundsConfigView"),
                                                   std::move(soundChildren))));
        }
        branches.push_back(one(RouteNode::page(QStringLiteral("/config/reports"), placeholder("NotificationReportsView"))));
        branches.push_back(one(RouteNode::page(QStringLiteral("/config/profile"), [](S) {
            return described(UserProfileView::route(true), {{QStringLiteral("isConfig"), true}});
        })));
        routes.push_back(RouteNode::shell(QStringLiteral("config"), &ConfigNavigationShell::route, std::move(branches)));
    }

    routes.push_back(RouteNode::page(QStringLiteral("/fullscreen"), placeholder("FullscreenNotificationView")));
    // This route and the next two share one screen, and each names both facilityId and unitId,
    // from the path or without a value. For "/myunit/7" the unitId is "7" and the facilityId is
    // invalid.
    routes.push_back(RouteNode::page(QStringLiteral("/mytopology"),
                                     placeholder("MyTopologyView", {}, {}, {{"facilityId", noValue}, {"unitId", noValue}})));
    routes.push_back(RouteNode::page(QStringLiteral("/myfacility/:facilityId"),
                                     placeholder("MyTopologyView", {"facilityId"}, {}, {{"unitId", noValue}})));
    routes.push_back(RouteNode::page(QStringLiteral("/myunit/:unitId"),
                                     placeholder("MyTopologyView", {"unitId"}, {}, {{"facilityId", noValue}})));
    routes.push_back(RouteNode::page(QStringLiteral("/notifications/:notificationId"), [](S s) {
        // Capturing by reference works because withPathValue calls the builder before it returns;
        // a builder kept for later would need copies.
        return withPathValue(s, QStringLiteral("notificationId"), [&](const QString &id) {
            // Stays invalid when the location has no type. A type that is given must match a
            // member, or the whole page is refused; the argument then carries the name, not the
            // enum value.
            QVariant type;
            if (const auto typeName = s.queryParameter(QStringLiteral("type"))) {
                if (!notificationTypeByName(*typeName))
                    return PageNotFoundScreen::page(strings().invalidNotificationType(*typeName));
                type = *typeName;
            }
            // An absent flag counts as false. "true" and "TRUE" count as true, and other texts
            // such as "1" as false.
            const auto isUserAction = s.queryParameter(QStringLiteral("isUserAction"));
            return PlaceholderPage::page(
                QStringLiteral("NotificationDetailsView"),
                {{QStringLiteral("notificationId"), id},
                 {QStringLiteral("type"), type},
                 {QStringLiteral("isUserAction"), isUserAction && isUserAction->toLower() == QStringLiteral("true")},
                 {QStringLiteral("popOnClose"), true}});
        });
    }));
    routes.push_back(RouteNode::page(QStringLiteral("/config/notificationsettings/location/:locationId"),
                                     placeholder("LocationNotificationSettingsView", {"locationId"}, {"locationName"})));
    routes.push_back(RouteNode::page(QStringLiteral("/config/notificationprofiles/:profileId"), [](S s) {
        return withPathValue(s, QStringLiteral("profileId"),
                             [](const QString &id) { return NotificationProfileDetailsView::route(id); });
    }));
    routes.push_back(RouteNode::page(QStringLiteral("/config/notificationprofiles/:profileId/categories/:categoryId"), [](S s) {
        const auto profileId = s.pathParameter(QStringLiteral("profileId"));
        const auto categoryId = s.pathParameter(QStringLiteral("categoryId"));
        // Two path values are needed at once, so the check is written out here; if either is
        // missing, the not-found page is shown.
        if (!profileId || !categoryId)
            return PageNotFoundScreen::page();
        return NotificationAlertSettingsView::route(*profileId, *categoryId);
    }));
    routes.push_back(RouteNode::page(QStringLiteral("/systemstatus"), placeholder("SystemStatusView")));
    // The loop keeps the returned vector alive until it ends, so its nodes can be moved out one by
    // one.
    for (RouteNode &route : locationRoutes())
        routes.push_back(std::move(route));
    routes.push_back(RouteNode::page(QStringLiteral("/codealert"), placeholder("CreateCodeAlertView")));
    routes.push_back(RouteNode::page(QStringLiteral("/create-announcement/:locationId"),
                                     placeholder("CreatePublicAnnouncementView", {"locationId"})));
    // Shares its screen with the entry below: "/config/customcategory/9" supplies categoryId "9",
    // the location without an id supplies an empty text.
    routes.push_back(RouteNode::page(QStringLiteral("/config/customcategory/:categoryId"),
                                     placeholder("CustomCategorySettingsView", {"categoryId"})));
    // The form for a new category.
    routes.push_back(RouteNode::page(QStringLiteral("/config/customcategory"),
                                     placeholder("CustomCategorySettingsView", {}, {}, {{"categoryId", none}})));
    return routes;
}

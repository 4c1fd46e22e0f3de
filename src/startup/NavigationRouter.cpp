/*
 * Maps the program's locations to screens. The router is built on first use from the route table,
 * with a redirect that asks the redirect helper and a not-found page for errors. A route's builder
 * reads path and query values from the RouteState, turns away values it cannot use with the
 * not-found page, and hands the others to the screen's own route function. Many builders also pass
 * the page through described, which stores what was read. The table groups its routes into two
 * shells, main and config, and a list of routes outside both.
 */
#include "startup/NavigationRouter.h"

#include "api/MqttTopicHelper.h"
#include "api/wire/NotificationServiceEnums.h"
#include "app/routing/AppRouter.h"
#include "core/LocalizationInitializer.h"
#include "repositories/MessageIdHelper.h"
#include "screens/activenotifications/ActiveNotificationsView.h"
#include "screens/announcements/CreatePublicAnnouncementView.h"
#include "screens/codealert/CreateCodeAlertView.h"
#include "screens/config/ConfigNavigationShell.h"
#include "screens/config/LocationSelectConfigView.h"
#include "screens/fullscreen/FullscreenNotificationView.h"
#include "screens/homedashboard/HomeDashboardView.h"
#include "screens/customcategories/AllCustomCategoriesView.h"
#include "screens/customcategories/CustomCategorySettingsView.h"
#include "screens/hostnameconfig/HostnameConfigView.h"
#include "screens/locationdetails/EnterpriseDetailsView.h"
#include "screens/locationdetails/FacilityDetailsView.h"
#include "screens/locationdetails/UnitDetailsView.h"
#include "screens/locationnotificationsettings/LocationNotificationSettingsView.h"
#include "screens/login/UserLoginView.h"
#include "screens/mainshell/MainAuthenticatedAppShell.h"
#include "screens/mytopology/MyTopologyView.h"
#include "screens/notfound/PageNotFoundScreen.h"
#include "screens/notificationdetails/NotificationDetailsView.h"
#include "screens/roomdetails/RoomDetailsView.h"
#include "screens/systemstatus/SystemStatusView.h"
#include "screens/reports/NotificationReportsView.h"
#include "screens/settings/NotificationSystemSettingsView.h"
#include "screens/settings/UserManagementSettingsView.h"
#include "screens/sounds/AllSoundsConfigView.h"
#include "screens/sounds/SoundViewerView.h"
#include "screens/profiles/AllNotificationProfilesConfigView.h"
#include "screens/profiles/NotificationAlertSettingsView.h"
#include "screens/profiles/NotificationProfileDetailsView.h"
#include "screens/userprofile/UserProfileView.h"

#include <QRegularExpression>

namespace {

// Looked up at each call and not kept in the table, as the builders run long after the table was
// made.
const AppStrings &strings()
{
    return LocalizationInitializer::instance().appStrings();
}

// An absent value becomes an invalid QVariant, so the recorded arguments keep the key and still
// tell "not given" from an empty text.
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
    const std::optional<QString> value = state.pathParameter(name);
    if (!value)
        return PageNotFoundScreen::page();
    return build(*value);
}

// The comparison is exact, upper and lower case included. A name that matches no member gives
// nullopt, and the caller decides what to show.
std::optional<NotificationType> notificationTypeByName(const QString &name)
{
    // Every member: a kind this version does not know still opens its details.
    for (NotificationType t : WireEnum<NotificationType>::values) {
        if (QString::fromStdString(WireEnum<NotificationType>::memberName(t)) == name)
            return t;
    }
    return std::nullopt;
}

// A location id from a link goes into REST paths and topics: it must look
// like a server id and be one topic segment.
bool usableLocationId(const QString &id)
{
    // Both tests must pass: an id accepted by one of them alone is still refused.
    return MessageIdHelper::isUsableId(id) && MqttTopicHelper::isSafeTopicSegment(id);
}

std::optional<qint64> wholeNumber(const QString &text)
{
    // An optional sign and at least one digit, nothing else: "42" and "+7" pass, while "7a", "1.5"
    // and an empty text do not. Static, so the pattern is compiled once.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    // The pattern does not limit the length, so the conversion can still overflow:
    // "9223372036854775808", one above the largest qint64, matches but leaves ok false and gives
    // nullopt.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

// Only stores the reader of the signed-in flag. The flag is not read and no route is built here;
// that waits for the first call of router().
NavigationRouter::NavigationRouter(RedirectHelper::SignedInReader isSignedIn)
    : _redirectHelper(std::move(isSignedIn))
{
}

NavigationRouter::~NavigationRouter() = default;

AppRouter &NavigationRouter::router()
{
    // Built on the first call; later calls return the same router, with its current location.
    if (!_router)
        _setupRouter();
    return *_router;
}

// Gives the same view as the route with a profileId and a categoryId in the table below, but
// directly, without a location to match. The caller supplies both ids, so there is no not-found
// case.
RoutePage NavigationRouter::alertSettingsDialog(const QString &profileId, const QString &categoryId) const
{
    return NotificationAlertSettingsView::route(profileId, categoryId);
}

void NavigationRouter::_setupRouter()
{
    AppRouter::Config config;
    config.routes = routeTable();
    // The closure keeps a pointer to this object, and the router that holds it is owned by this
    // object. The NavigationRouter must therefore stay at its address while the router is in use.
    config.redirect = [this](const RouteState &state) { return _redirectHelper.getRedirect(state); };
    config.errorBuilder = [](const RouteState &) { return PageNotFoundScreen::page(); };
    config.redirectLimit = 5;
    _router = std::make_unique<AppRouter>(std::move(config));
    // The table has no route for "/", so which screen opens first is left to the redirect. The
    // router is stored in the member before this call, so code that runs during the navigation
    // already finds it.
    _router->go(QUrl(QStringLiteral("/")));
}

// Builds the whole table anew at each call. None of the builders captures the NavigationRouter;
// they work from the RouteState they are given. Nodes are added with push_back and std::move, so
// whole subtrees are handed over without being copied.
std::vector<RouteNode> NavigationRouter::routeTable()
{
    using S = const RouteState &;
    // An invalid QVariant for ids that a route does not have. The lambdas below capture it by
    // value, since they outlive this function.
    const QVariant noValue;
    std::vector<RouteNode> routes;

    routes.push_back(RouteNode::page(QStringLiteral("/login"), [](S s) {
        // The reason is optional: without it the login screen still opens, and the recorded
        // argument is an invalid QVariant.
        const auto reason = s.queryParameter(QStringLiteral("logOffReason"));
        return described(UserLoginView::route(reason), {{QStringLiteral("logOffReason"), opt(reason)}});
    }));
    routes.push_back(RouteNode::page(QStringLiteral("/setup"), [](S) { return HostnameConfigView::route(); }));

    // The location screens, at the root and stacked over home.
    auto locationRoutes = [] {
        // Makes a fresh list at each call, because the nodes are moved into their place and are
        // needed twice: as children of home and again at the top level further down. A change to a
        // location route here takes effect in both places.
        std::vector<RouteNode> out;
        out.push_back(RouteNode::page(QStringLiteral("/room/:roomId"), [](S s) {
            // The inner lambda may capture by reference, because withPathValue calls it before
            // returning. The same holds for the other builders of this shape.
            return withPathValue(s, QStringLiteral("roomId"), [&](const QString &id) {
                if (!usableLocationId(id))
                    return PageNotFoundScreen::page();
                // The name comes from the link and is optional; the screen gets nullopt when it is
                // absent. The id alone decides whether the page opens.
                const auto name = s.queryParameter(QStringLiteral("roomName"));
                return described(RoomDetailsView::route(id, name),
                                 {{QStringLiteral("roomId"), id}, {QStringLiteral("roomName"), opt(name)}});
            });
        }));
        // Unit, facility and enterprise follow the pattern of the room route: check the id, read
        // the optional name, record both. Only the keys and the view differ.
        out.push_back(RouteNode::page(QStringLiteral("/unit/:unitId"), [](S s) {
            return withPathValue(s, QStringLiteral("unitId"), [&](const QString &id) {
                if (!usableLocationId(id))
                    return PageNotFoundScreen::page();
                const auto name = s.queryParameter(QStringLiteral("unitName"));
                return described(UnitDetailsView::route(id, name),
                                 {{QStringLiteral("unitId"), id}, {QStringLiteral("unitName"), opt(name)}});
            });
        }));
        out.push_back(RouteNode::page(QStringLiteral("/facility/:facilityId"), [](S s) {
            return withPathValue(s, QStringLiteral("facilityId"), [&](const QString &id) {
                if (!usableLocationId(id))
                    return PageNotFoundScreen::page();
                const auto name = s.queryParameter(QStringLiteral("facilityName"));
                return described(FacilityDetailsView::route(id, name),
                                 {{QStringLiteral("facilityId"), id}, {QStringLiteral("facilityName"), opt(name)}});
            });
        }));
        out.push_back(RouteNode::page(QStringLiteral("/enterprise/:enterpriseId"), [](S s) {
            return withPathValue(s, QStringLiteral("enterpriseId"), [&](const QString &id) {
                if (!usableLocationId(id))
                    return PageNotFoundScreen::page();
                const auto name = s.queryParameter(QStringLiteral("enterpriseName"));
                return described(EnterpriseDetailsView::route(id, name),
                                 {{QStringLiteral("enterpriseId"), id}, {QStringLiteral("enterpriseName"), opt(name)}});
            });
        }));
        return out;
    };

    // Main shell: home (with its location screens stacked over it),
    // notifications, profile.
    {
        std::vector<RouteNode> home;
        // The location routes become children of home and thus belong to the first branch of the
        // main shell.
        home.push_back(RouteNode::page(QStringLiteral("/home"), [](S) { return HomeDashboardView::route(); },
                                       locationRoutes()));
        std::vector<RouteNode> notifications;
        notifications.push_back(
            RouteNode::page(QStringLiteral("/notifications"), [](S) { return ActiveNotificationsView::route(); }));
        std::vector<RouteNode> profile;
        profile.push_back(RouteNode::page(QStringLiteral("/userprofile"), [](S) {
            // The same view also serves the config shell, where it gets true; the flag tells it
            // which of the two shells it is in.
            return described(UserProfileView::route(false), {{QStringLiteral("isConfig"), false}});
        }));
        // The shell gets its branches in the order home, notifications, profile.
        routes.push_back(RouteNode::shell(QStringLiteral("main"), &MainAuthenticatedAppShell::route,
                                          {std::move(home), std::move(notifications), std::move(profile)}));
    }

    // Configuration shell, eight branches.
    {
        // Wraps a single node as a branch. It is moved in with push_back, as a braced list would
        // copy the node with all its children.
        auto one = [](RouteNode node) {
            std::vector<RouteNode> branch;
            branch.push_back(std::move(node));
            return branch;
        };
        // The order of the push_back calls is the order of the branches: user management is at
        // index 0, sounds at 5, reports at 6 and profile at 7. Inserting a branch in the middle
        // shifts the index of those after it.
        std::vector<std::vector<RouteNode>> branches;
        branches.push_back(one(RouteNode::page(QStringLiteral("/config/usermanagement"),
                                               [](S) { return UserManagementSettingsView::route(); })));
        branches.push_back(one(RouteNode::page(QStringLiteral("/config/globalnotification"),
                                               [](S) { return NotificationSystemSettingsView::route(); })));
        branches.push_back(one(RouteNode::page(QStringLiteral("/config/notificationprofiles"),
                                               [](S) { return AllNotificationProfilesConfigView::route(); })));
        branches.push_back(one(RouteNode::page(QStringLiteral("/config/notificationsettings"),
                                               [](S) { return LocationSelectConfigView::page(); })));
        branches.push_back(one(RouteNode::page(QStringLiteral("/config/notificationcategories"),
                                               [](S) { return AllCustomCategoriesView::route(); })));
        {
            std::vector<RouteNode> soundChildren;
            soundChildren.push_back(RouteNode::page(QStringLiteral("/:soundId"), [](S s) {
                return withPathValue(s, QStringLiteral("soundId"), [&](const QString &raw) {
                    // The path value is text, so it is parsed first. For "abc" the not-found page
                    // opens with a message that quotes the raw text, where a missing value gives
                    // the plain page.
                    const auto id = wholeNumber(raw);
                    if (!id)
                        return PageNotFoundScreen::page(strings().invalidSoundId(raw));
                    // The recorded argument is the parsed number and not the text: a link with
                    // "+7" is recorded as 7.
                    return described(SoundViewerView::route(int(*id)), {{QStringLiteral("soundId"), *id}});
                });
            }));
            // The sound viewer is a child of the list, so it opens within the same branch of the
            // shell.
            branches.push_back(one(RouteNode::page(QStringLiteral("/config/sounds"), [](S) { return AllSoundsConfigView::route(); },
                                                   std::move(soundChildren))));
        }
        branches.push_back(one(RouteNode::page(QStringLiteral("/config/reports"), [](S) { return NotificationReportsView::route(); })));
        branches.push_back(one(RouteNode::page(QStringLiteral("/config/profile"), [](S) {
            return described(UserProfileView::route(true), {{QStringLiteral("isConfig"), true}});
        })));
        routes.push_back(RouteNode::shell(QStringLiteral("config"), &ConfigNavigationShell::route, std::move(branches)));
    }

    routes.push_back(RouteNode::page(QStringLiteral("/fullscreen"), [](S) { return FullscreenNotificationView::route(); }));
    // The next three routes share one view, whose parameters are a facility id and a unit id: here
    // neither is given, then the facility alone, then the unit alone. The recorded arguments carry
    // both keys each time, with an invalid QVariant for an id not given.
    routes.push_back(RouteNode::page(QStringLiteral("/mytopology"), [noValue](S) {
        return described(MyTopologyView::route(std::nullopt, std::nullopt),
                         {{QStringLiteral("facilityId"), noValue}, {QStringLiteral("unitId"), noValue}});
    }));
    routes.push_back(RouteNode::page(QStringLiteral("/myfacility/:facilityId"), [noValue](S s) {
        return withPathValue(s, QStringLiteral("facilityId"), [&](const QString &id) {
            if (!usableLocationId(id))
                return PageNotFoundScreen::page();
            return described(MyTopologyView::route(id, std::nullopt),
                             {{QStringLiteral("facilityId"), id}, {QStringLiteral("unitId"), noValue}});
        });
    }));
    // The unit id goes in as the second parameter; swapping the two would open the topology for a
    // facility with a unit's id.
    routes.push_back(RouteNode::page(QStringLiteral("/myunit/:unitId"), [noValue](S s) {
        return withPathValue(s, QStringLiteral("unitId"), [&](const QString &id) {
            if (!usableLocationId(id))
                return PageNotFoundScreen::page();
            return described(MyTopologyView::route(std::nullopt, id),
                             {{QStringLiteral("facilityId"), noValue}, {QStringLiteral("unitId"), id}});
        });
    }));
    routes.push_back(RouteNode::page(QStringLiteral("/notifications/:notificationId"), [](S s) {
        return withPathValue(s, QStringLiteral("notificationId"), [&](const QString &id) {
            QVariant typeArgument;
            // Pages opened through this route have popOnClose set, whatever the link says; the
            // link controls only the type and isUserAction.
            NotificationDetailsArgs args{.notificationId = id, .popOnClose = true};
            // An absent type is accepted and leaves args.type empty. A type that is given but
            // matches no member opens the not-found page with a message naming it, so a mistyped
            // link does not pass as one without a type.
            if (const auto typeName = s.queryParameter(QStringLiteral("type"))) {
                args.type = notificationTypeByName(*typeName);
                if (!args.type)
                    return PageNotFoundScreen::page(strings().invalidNotificationType(*typeName));
                // Set only after the name has been recognised, so the recorded type is either a
                // known name or invalid.
                typeArgument = *typeName;
            }
            const auto isUserAction = s.queryParameter(QStringLiteral("isUserAction"));
            // Upper and lower case do not matter: "true" and "True" both count. Any other text,
            // such as "1" or "yes", and an absent parameter mean false.
            args.isUserAction = isUserAction && isUserAction->toLower() == QStringLiteral("true");
            return described(NotificationDetailsView::route(args),
                             {{QStringLiteral("notificationId"), id},
                              {QStringLiteral("type"), typeArgument},
                              {QStringLiteral("isUserAction"), args.isUserAction},
                              {QStringLiteral("popOnClose"), true}});
        });
    }));
    routes.push_back(RouteNode::page(QStringLiteral("/config/notificationsettings/location/:locationId"), [](S s) {
        return withPathValue(s, QStringLiteral("locationId"), [&](const QString &id) {
            // As with the location screens, the name is optional and is passed on as read.
            const auto name = s.queryParameter(QStringLiteral("locationName"));
            return described(LocationNotificationSettingsView::route(id, name),
                             {{QStringLiteral("locationId"), id}, {QStringLiteral("locationName"), opt(name)}});
        });
    }));
    routes.push_back(RouteNode::page(QStringLiteral("/config/notificationprofiles/:profileId"), [](S s) {
        return withPathValue(s, QStringLiteral("profileId"),
                             [](const QString &id) { return NotificationProfileDetailsView::route(id); });
    }));
    routes.push_back(RouteNode::page(QStringLiteral("/config/notificationprofiles/:profileId/categories/:categoryId"), [](S s) {
        // withPathValue handles one name only, so the two ids are read here by hand; if either is
        // missing, the not-found page opens.
        const auto profileId = s.pathParameter(QStringLiteral("profileId"));
        const auto categoryId = s.pathParameter(QStringLiteral("categoryId"));
        if (!profileId || !categoryId)
            return PageNotFoundScreen::page();
        return NotificationAlertSettingsView::route(*profileId, *categoryId);
    }));
    routes.push_back(RouteNode::page(QStringLiteral("/systemstatus"), [](S) { return SystemStatusView::route(); }));
    // The second set of location routes, this time outside the shells. The loop keeps the returned
    // temporary vector alive until it ends, so its nodes can be moved out.
    for (RouteNode &route : locationRoutes())
        routes.push_back(std::move(route));
    routes.push_back(RouteNode::page(QStringLiteral("/codealert"), [](S) { return CreateCodeAlertView::route(); }));
    routes.push_back(RouteNode::page(QStringLiteral("/create-announcement/:locationId"), [](S s) {
        return withPathValue(s, QStringLiteral("locationId"), [&](const QString &id) {
            // The same check as for the location screens, made before the announcement form is
            // built.
            if (!usableLocationId(id))
                return PageNotFoundScreen::page();
            return described(CreatePublicAnnouncementView::route(id), {{QStringLiteral("locationId"), id}});
        });
    }));
    routes.push_back(RouteNode::page(QStringLiteral("/config/customcategory/:categoryId"),
                                     [](S s) {
                                         // The category id is handed to the view as it stands in
                                         // the path, without conversion to a number, and is
                                         // recorded in the same form.
                                         return withPathValue(s, QStringLiteral("categoryId"), [&](const QString &id) {
                                             return described(CustomCategorySettingsView::route(id),
                                                              {{QStringLiteral("categoryId"), id}});
                                         });
                                     }));
    // The form for a new category.
    routes.push_back(RouteNode::page(QStringLiteral("/config/customcategory"),
                                     [](S) {
                                         // The same view as in the route above, but with no path
                                         // value to read, so this builder has no not-found case.
                                         // The categoryId key is still recorded, which keeps the
                                         // arguments of both routes alike.
                                         return described(CustomCategorySettingsView::route(QString()),
                                                          {{QStringLiteral("categoryId"), QString()}});
                                     }));
    return routes;
}

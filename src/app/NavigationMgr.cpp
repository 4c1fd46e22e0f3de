/*
 * Turns named destinations and raw paths into internal URLs and hands them to the app's router.
 * The named methods fill a route pattern through _uri() and pass the result to goTo(), which drops
 * external or already shown locations and otherwise calls the router's push() or go(). The task
 * for a pushed page ends when that page's completion does; the other tasks do not wait. The one
 * dialog case and goBack() talk to the router directly.
 */
#include "app/NavigationMgr.h"

#include "api/wire/NotificationRecords.h"
#include "app/AppRouter.h"
#include "app/LogMgr.h"
#include "app/NavigationCompletion.h"
#include "app/NavigationRouter.h"
#include "app/RoutePath.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "screens/alertsettings/NotificationAlertSettingsView.h"

#include <QCoroSignal>

namespace {

void logIgnored(const QString &location)
{
    LogMgr::instance().log(QStringLiteral("NavigationMgr >> Ignored a location that is not an internal path: {location}"),
                           {location}, AppLogLevel::warning);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

NavigationMgr::NavigationMgr(std::shared_ptr<NavigationRouter> navigationRouter, bool isMainInstance)
    : _navigationRouter(std::move(navigationRouter)), _isMainInstance(isMainInstance)
{
}

NavigationMgr::~NavigationMgr() = default;

NavigationMgr &NavigationMgr::instance()
{
    return ServiceLocator::readOnce<NavigationMgr>();
}

AppRouter &NavigationMgr::router() const
{
    return _navigationRouter->router();
}

// Path values and query parts are percent-encoded one by one, so a slash or ampersand inside a
// value cannot split it: "/room/:roomId" with id "7/2" and roomName "Bed 1&2" becomes
// "/room/7%2F2?roomName=Bed%201%262". A name absent from pathValues yields an empty segment.
QUrl NavigationMgr::_uri(const QString &pattern, const QHash<QString, QString> &pathValues,
                         const QList<std::pair<QString, QString>> &query)
{
    QString path;
    for (const QString &segment : RoutePath::patternSegments(pattern)) {
        path += QLatin1Char('/');
        if (segment.startsWith(QLatin1Char(':')))
            path += QString::fromLatin1(QUrl::toPercentEncoding(pathValues.value(segment.mid(1))));
        else
            path += segment;
    }
    if (!query.isEmpty()) {
        QStringList pairs;
        for (const auto &[key, value] : query)
            pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value)));
        path += QLatin1Char('?') + pairs.join(QLatin1Char('&'));
    }
    return QUrl(path, QUrl::StrictMode);
}

// A finished task for methods that are not coroutines themselves but must return one.
QCoro::Task<> NavigationMgr::_done()
{
    co_return;
}

// The URL is taken by value, so it lives in the coroutine's frame while a pushed page is open and
// callers may pass temporaries.
QCoro::Task<> NavigationMgr::goTo(QUrl uri, bool push)
{
    if (!RoutePath::isInternal(uri)) {
        logIgnored(uri.toString(QUrl::FullyEncoded));
        co_return;
    }
    AppRouter &r = router();
    const QStringList current = RoutePath::segments(r.currentUri());
    const QStringList target = RoutePath::segments(uri);
    // Comes before the push check, so asking again for the location already shown never reaches
    // push() or go().
    if (current == target)
        co_return;
    // A push is honoured only when isAtOrBelow() is false for the two locations; otherwise the
    // request falls through to go() and nothing is awaited.
    if (push && !RoutePath::isAtOrBelow(current, target)) {
        const std::shared_ptr<NavigationCompletion> completion = r.push(uri);
        // A signal emitted before the wait starts is not seen, so without this check a push that
        // completes at once would leave the task suspended. The local shared pointer keeps the
        // sender alive during the wait.
        if (!completion->isCompleted())
            co_await qCoro(completion.get(), &NavigationCompletion::done);
        co_return;
    }
    r.go(uri);
}

QCoro::Task<> NavigationMgr::goToPath(QString path, bool push)
{
    const std::optional<QUrl> uri = RoutePath::parseInternal(path);
    if (!uri) {
        logIgnored(path);
        co_return;
    }
    // Awaited, so the caller's task also lasts until a pushed page completes.
    co_await goTo(*uri, push);
}

// True means the request was handled, not that the page changed: with goHomeOnFailure it is
// returned even when home is already shown.
bool NavigationMgr::goBack(bool goHomeOnFailure)
{
    AppRouter &r = router();
    if (r.canPop()) {
        r.pop();
        return true;
    }
    if (!goHomeOnFailure)
        return false;
    // The task can be dropped here: without push, goTo() reaches no co_await, and a QCoro task
    // starts running when called, so it has finished on return.
    goToHome();
    return true;
}

QCoro::Task<> NavigationMgr::goToLogin(std::optional<QString> reason)
{
    // An empty reason is still a reason and gives "/login?logOffReason="; only an absent one
    // leaves the query out.
    if (reason)
        return goTo(_uri(QStringLiteral("/login"), {}, {{QStringLiteral("logOffReason"), *reason}}), false);
    return goTo(_uri(QStringLiteral("/login")), false);
}

QCoro::Task<> NavigationMgr::goToHome()
{
    return goTo(_uri(QStringLiteral("/home")), false);
}

QCoro::Task<> NavigationMgr::goToHostnameConfig()
{
    return goTo(_uri(QStringLiteral("/setup")), true);
}

QCoro::Task<> NavigationMgr::goToUserProfile(bool isConfig)
{
    return goTo(_uri(isConfig ? QStringLiteral("/config/profile") : QStringLiteral("/userprofile")), false);
}

QCoro::Task<> NavigationMgr::goToSystemStatus()
{
    return goTo(_uri(QStringLiteral("/systemstatus")), true);
}

QCoro::Task<> NavigationMgr::goToMyTopology()
{
    return goTo(_uri(QStringLiteral("/mytopology")), true);
}

QCoro::Task<> NavigationMgr::goToMyFacility(QString facilityId)
{
    return goTo(_uri(QStringLiteral("/myfacility/:facilityId"), {{QStringLiteral("facilityId"), facilityId}}), true);
}

QCoro::Task<> NavigationMgr::goToMyUnit(QString unitId)
{
    return goTo(_uri(QStringLiteral("/myunit/:unitId"), {{QStringLiteral("unitId"), unitId}}), true);
}

QCoro::Task<> NavigationMgr::goToRoomDetails(QString roomId, QString roomName, bool push)
{
    // The push flag picks the route as well as the manner: room 12 is pushed under "/room/12", but
    // opened without push under "/home/room/12".
    const QString pattern = push ? QStringLiteral("/room/:roomId") : QStringLiteral("/home/room/:roomId");
    return goTo(_uri(pattern, {{QStringLiteral("roomId"), roomId}}, {{QStringLiteral("roomName"), roomName}}), push);
}

QCoro::Task<> NavigationMgr::goToUnitDetails(QString unitId, QString unitName)
{
    return goTo(_uri(QStringLiteral("/home/unit/:unitId"), {{QStringLiteral("unitId"), unitId}},
                       {{QStringLiteral("unitName"), unitName}}),
                  false);
}

QCoro::Task<> NavigationMgr::goToFacilityDetails(QString facilityId, QString facilityName)
{
    return goTo(_uri(QStringLiteral("/home/facility/:facilityId"), {{QStringLiteral("facilityId"), facilityId}},
                       {{QStringLiteral("facilityName"), facilityName}}),
                  false);
}

QCoro::Task<> NavigationMgr::goToEnterpriseDetails(QString enterpriseId, QString enterpriseName)
{
    return goTo(_uri(QStringLiteral("/home/enterprise/:enterpriseId"), {{QStringLiteral("enterpriseId"), enterpriseId}},
                       {{QStringLiteral("enterpriseName"), enterpriseName}}),
                  false);
}

QCoro::Task<> NavigationMgr::goToNotificationDetails(QString notificationId, NotificationType type)
{
    const QString typeName = QString::fromStdString(WireEnum<NotificationType>::memberName(type));
    return goTo(_uri(QStringLiteral("/notifications/:notificationId"), {{QStringLiteral("notificationId"), notificationId}},
                       {{QStringLiteral("type"), typeName},
                        {QStringLiteral("unlockDevice"), boolText(true)},
                        {QStringLiteral("isUserAction"), boolText(true)}}),
                  true);
}

QCoro::Task<> NavigationMgr::goToFullscreenNotifications(MyNotificationDto notification)
{
    // Unlike in goToNotificationDetails(), the id goes into the query and the unlock flag is the
    // notification's own.
    return goTo(_uri(QStringLiteral("/fullscreen"), {},
                       {{QStringLiteral("notificationId"), QString::fromStdString(notification.id)},
                        {QStringLiteral("unlockDevice"), boolText(notification.alert.unlock)}}),
                  true);
}

QCoro::Task<> NavigationMgr::goToCreatePublicAnnouncement(QString locationId)
{
    return goTo(_uri(QStringLiteral("/create-announcement/:locationId"), {{QStringLiteral("locationId"), locationId}}),
                  true);
}

QCoro::Task<> NavigationMgr::goToCreateCodeAlert()
{
    return goTo(_uri(QStringLiteral("/codealert")), true);
}

QCoro::Task<> NavigationMgr::goToTopologyNotificationSettings(QString locationId, QString locationName)
{
    return goTo(_uri(QStringLiteral("/config/notificationsettings/location/:locationId"),
                       {{QStringLiteral("locationId"), locationId}}, {{QStringLiteral("locationName"), locationName}}),
                  true);
}

QCoro::Task<> NavigationMgr::goToNotificationProfileDetails(QString profileId)
{
    return goTo(_uri(QStringLiteral("/config/notificationprofiles/:profileId"), {{QStringLiteral("profileId"), profileId}}),
                  true);
}

QCoro::Task<> NavigationMgr::goToNotificationProfileCategorySettings(qreal windowWidth, QString profileId,
                                                                     QString categoryId)
{
    // A width of exactly 600 still opens the page. The dialog branch returns a finished task, so
    // awaiting it does not wait for the dialog to close, whereas a pushed page keeps the task open
    // until it completes.
    if (windowWidth > 600) {
        router().openDialog(NotificationAlertSettingsView::route(profileId, categoryId));
        return _done();
    }
    return goTo(_uri(QStringLiteral("/config/notificationprofiles/:profileId/categories/:categoryId"),
                       {{QStringLiteral("profileId"), profileId}, {QStringLiteral("categoryId"), categoryId}}),
                  true);
}

QCoro::Task<> NavigationMgr::goToCustomCategorySettings(QString categoryId)
{
    return goTo(_uri(QStringLiteral("/config/customcategory/:categoryId"), {{QStringLiteral("categoryId"), categoryId}}),
                  true);
}

QCoro::Task<> NavigationMgr::goToSoundDetails(qint64 soundId)
{
    // The id is written in plain decimal whatever the locale, so 42 gives "/config/sounds/42".
    return goTo(_uri(QStringLiteral("/config/sounds/:soundId"), {{QStringLiteral("soundId"), QString::number(soundId)}}),
                  true);
}

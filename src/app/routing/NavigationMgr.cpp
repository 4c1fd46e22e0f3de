/*
 * Turns named destinations into internal URIs and brings them to the router through goTo(), which
 * drops foreign locations, does nothing when the target is already shown and otherwise pushes or
 * goes. The push argument also decides how long the returned task runs: after a push until the
 * pushed page leaves, after a go only until the router has changed. The destination methods are
 * plain functions that hand on goTo()'s task; going back is synchronous and asks the router
 * directly.
 */
#include "app/routing/NavigationMgr.h"

#include "api/wire/NotificationRecords.h"
#include "app/logging/LogMgr.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationCompletion.h"
#include "app/routing/RouteEntry.h"
#include "app/routing/RoutePath.h"
#include "app/routing/RouteTable.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "core/UriHelper.h"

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

NavigationMgr::NavigationMgr(std::shared_ptr<RouteTable> routeTable, bool isMainInstance)
    : _routeTable(std::move(routeTable)), _isMainInstance(isMainInstance)
{
}

NavigationMgr::~NavigationMgr() = default;

NavigationMgr &NavigationMgr::instance()
{
    return ServiceLocator::readOnce<NavigationMgr>();
}

AppRouter &NavigationMgr::router() const
{
    return _routeTable->router();
}

// Gives a plain function a finished task to return when it has navigated without goTo().
QCoro::Task<> NavigationMgr::_done()
{
    co_return;
}

// The URI is taken by value so that it lives in the coroutine's frame and not with a caller that
// may be gone after a suspension.
QCoro::Task<> NavigationMgr::goTo(QUrl uri, bool push)
{
    if (!RoutePath::isInternal(uri)) {
        logIgnored(uri.toString(QUrl::FullyEncoded));
        co_return;
    }
    AppRouter &r = router();
    const QStringList current = RoutePath::segments(r.currentUri());
    const QStringList target = RoutePath::segments(uri);
    // Equal segments mean that the page is already current, so neither a second copy nor a new
    // stack is made.
    if (current == target)
        co_return;
    // A push becomes a go when isAtOrBelow() holds for the two paths, and the task then ends
    // without waiting.
    if (push && !RoutePath::isAtOrBelow(current, target)) {
        const std::shared_ptr<NavigationCompletion> completion = r.push(uri);
        // A redirected push returns a completion that is already finished and emits no done(), so
        // waiting for it would hang. For a real push the local pointer keeps the completion alive
        // during the wait, and the queued signal cannot slip in between this check and the wait.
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
        // Logs the text as it was given, since there is no parsed URI to show.
        logIgnored(path);
        co_return;
    }
    co_await goTo(*uri, push);
}

// True means that some navigation was started, be it a pop or the way home. False comes only when
// nothing can be popped and the caller did not ask for home.
bool NavigationMgr::goBack(bool goHomeOnFailure)
{
    AppRouter &r = router();
    if (r.canPop()) {
        r.pop();
        return true;
    }
    if (!goHomeOnFailure)
        return false;
    // The task can be dropped: a QCoro task starts running when it is called, and a go has nothing
    // to wait for.
    goToHome();
    return true;
}

bool NavigationMgr::goBackFrom(const QObject *viewModel, bool goHomeOnFailure)
{
    // A view model may ask late, after the user has moved on or a dialog has opened over its page.
    // Only the owner of the top entry may go back, so that it does not close someone else's page.
    // The null check keeps a null caller from matching an entry without a view model.
    const RouteEntry *top = router().topEntry();
    if (!viewModel || !top || top->viewModel() != viewModel)
        return false;
    return goBack(goHomeOnFailure);
}

QCoro::Task<> NavigationMgr::goToLogin(std::optional<QString> reason)
{
    // Both forms go rather than push, so the pages that login does not share leave the stack and
    // cannot be returned to.
    if (reason)
        return goTo(UriHelper::constructPath(QStringLiteral("/login"), {}, {{QStringLiteral("logOffReason"), *reason}}), false);
    return goTo(UriHelper::constructPath(QStringLiteral("/login"), {}), false);
}

QCoro::Task<> NavigationMgr::goToHome()
{
    return goTo(UriHelper::constructPath(QStringLiteral("/home"), {}), false);
}

QCoro::Task<> NavigationMgr::goToHostnameConfig()
{
    return goTo(UriHelper::constructPath(QStringLiteral("/setup"), {}), true);
}

QCoro::Task<> NavigationMgr::goToUserProfile(bool isConfig)
{
    return goTo(UriHelper::constructPath(isConfig ? QStringLiteral("/config/profile") : QStringLiteral("/userprofile"), {}), false);
}

QCoro::Task<> NavigationMgr::goToSystemStatus()
{
    return goTo(UriHelper::constructPath(QStringLiteral("/systemstatus"), {}), true);
}

QCoro::Task<> NavigationMgr::goToMyTopology()
{
    return goTo(UriHelper::constructPath(QStringLiteral("/mytopology"), {}), true);
}

QCoro::Task<> NavigationMgr::goToMyFacility(QString facilityId)
{
    // The key must be the placeholder's name without its colon, here facilityId for ":facilityId".
    return goTo(UriHelper::constructPath(QStringLiteral("/myfacility/:facilityId"), {{QStringLiteral("facilityId"), facilityId}}), true);
}

QCoro::Task<> NavigationMgr::goToMyUnit(QString unitId)
{
    return goTo(UriHelper::constructPath(QStringLiteral("/myunit/:unitId"), {{QStringLiteral("unitId"), unitId}}), true);
}

QCoro::Task<> NavigationMgr::goToRoomDetails(QString roomId, QString roomName, bool push)
{
    // A pushed room uses the route of its own and lies over the current page; otherwise the room
    // is reached below "/home", with the stack that belongs to it.
    const QString pattern = push ? QStringLiteral("/room/:roomId") : QStringLiteral("/home/room/:roomId");
    return goTo(UriHelper::constructPath(pattern, {{QStringLiteral("roomId"), roomId}}, {{QStringLiteral("roomName"), roomName}}), push);
}

QCoro::Task<> NavigationMgr::goToUnitDetails(QString unitId, QString unitName)
{
    return goTo(UriHelper::constructPath(QStringLiteral("/home/unit/:unitId"), {{QStringLiteral("unitId"), unitId}},
                       {{QStringLiteral("unitName"), unitName}}),
                  false);
}

QCoro::Task<> NavigationMgr::goToFacilityDetails(QString facilityId, QString facilityName)
{
    // The name travels in the query and takes no part in the route pattern.
    return goTo(UriHelper::constructPath(QStringLiteral("/home/facility/:facilityId"), {{QStringLiteral("facilityId"), facilityId}},
                       {{QStringLiteral("facilityName"), facilityName}}),
                  false);
}

QCoro::Task<> NavigationMgr::goToEnterpriseDetails(QString enterpriseId, QString enterpriseName)
{
    return goTo(UriHelper::constructPath(QStringLiteral("/home/enterprise/:enterpriseId"), {{QStringLiteral("enterpriseId"), enterpriseId}},
                       {{QStringLiteral("enterpriseName"), enterpriseName}}),
                  false);
}

QCoro::Task<> NavigationMgr::goToNotificationDetails(QString notificationId, NotificationType type)
{
    return goTo(UriHelper::toUriFromDetails(notificationId, type, true), true);
}

QCoro::Task<> NavigationMgr::goToFullscreenNotifications(MyNotificationDto notification)
{
    // Query values are text, so the flag is written as "true" or "false".
    return goTo(UriHelper::constructPath(QStringLiteral("/fullscreen"), {},
                       {{QStringLiteral("notificationId"), QString::fromStdString(notification.id)},
                        {QStringLiteral("unlockDevice"), boolText(notification.alert.unlock)}}),
                  true);
}

QCoro::Task<> NavigationMgr::goToCreatePublicAnnouncement(QString locationId)
{
    return goTo(UriHelper::constructPath(QStringLiteral("/create-announcement/:locationId"), {{QStringLiteral("locationId"), locationId}}),
                  true);
}

QCoro::Task<> NavigationMgr::goToCreateCodeAlert()
{
    return goTo(UriHelper::constructPath(QStringLiteral("/codealert"), {}), true);
}

QCoro::Task<> NavigationMgr::goToTopologyNotificationSettings(QString locationId, QString locationName)
{
    return goTo(UriHelper::constructPath(QStringLiteral("/config/notificationsettings/location/:locationId"),
                       {{QStringLiteral("locationId"), locationId}}, {{QStringLiteral("locationName"), locationName}}),
                  true);
}

QCoro::Task<> NavigationMgr::goToNotificationProfileDetails(QString profileId)
{
    return goTo(UriHelper::constructPath(QStringLiteral("/config/notificationprofiles/:profileId"), {{QStringLiteral("profileId"), profileId}}),
                  true);
}

QCoro::Task<> NavigationMgr::goToNotificationProfileCategorySettings(qreal windowWidth, QString profileId,
                                                                     QString categoryId)
{
    // A width of exactly 600 still gets the page. The dialog does not change the location, and its
    // task is finished while the dialog is still open, whereas the task of the page lasts until
    // the page leaves.
    if (windowWidth > 600) {
        router().openDialog(_routeTable->alertSettingsDialog(profileId, categoryId));
        return _done();
    }
    return goTo(UriHelper::constructPath(QStringLiteral("/config/notificationprofiles/:profileId/categories/:categoryId"),
                       {{QStringLiteral("profileId"), profileId}, {QStringLiteral("categoryId"), categoryId}}),
                  true);
}

QCoro::Task<> NavigationMgr::goToCustomCategorySettings(QString categoryId)
{
    return goTo(UriHelper::constructPath(QStringLiteral("/config/customcategory/:categoryId"), {{QStringLiteral("categoryId"), categoryId}}),
                  true);
}

QCoro::Task<> NavigationMgr::goToSoundDetails(qint64 soundId)
{
    // The id is written as plain decimal digits, so 1200 becomes "1200" without a group separator.
    return goTo(UriHelper::constructPath(QStringLiteral("/config/sounds/:soundId"), {{QStringLiteral("soundId"), QString::number(soundId)}}),
                  true);
}

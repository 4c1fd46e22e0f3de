/*
 * Turns notifications, reminders, announcements and connection changes into toasts, each with a
 * route as its payload, and withdraws them later by id. init() sets up the toast service and
 * connects taps to the stream of routes. The show methods take ids from one counter and record
 * notification and reminder toasts under the notification's id, where cancelMyNotification() finds
 * them. Whether the last set-up or notification toast failed is remembered, and decides if the
 * window is raised as well. Coroutines that use members after an await first check that the object
 * still exists.
 */
#include "pipeline/LocalNotificationMgr.h"

#include "api/mqtt/PublicAnnouncementTopicData.h"
#include "api/wire/NotificationRecords.h"
#include "app/window/DesktopIdentity.h"
#include "app/window/DesktopWindowMgr.h"
#include "core/Completer.h"
#include "core/LocalizationInitializer.h"
#include "core/Logger.h"
#include "core/NullableStringExtensions.h"
#include "core/QtSingleShotTimer.h"
#include "core/ServiceLocator.h"
#include "core/UriHelper.h"
#include "pipeline/ActiveNotificationItemModel.h"
#include "pipeline/NotificationIdHelper.h"
#include "platform/HardwareServiceFactory.h"
#include "platform/LocalNotificationPluginWrapper.h"
#include "platform/PackageInfoSource.h"

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <utility>

const QString LocalNotificationMgr::appName = QStringLiteral("Korimba");
const QString LocalNotificationMgr::activatorGuid = QStringLiteral("7dbfbd72-7e17-4d94-a2d7-c9366486e6df");

namespace {

// Percent-encodes the route, so a space in it travels in the payload as %20.
QString pathOf(const QUrl &uri)
{
    return uri.toString(QUrl::FullyEncoded);
}

QString text(const std::string &value)
{
    return QString::fromStdString(value);
}

// An absent value stays absent, while an empty string stays present as an empty QString.
std::optional<QString> text(const std::optional<std::string> &value)
{
    return value ? std::optional<QString>(QString::fromStdString(*value)) : std::nullopt;
}

} // namespace

LocalNotificationMgr &LocalNotificationMgr::instance()
{
    return ServiceLocator::processWide<LocalNotificationMgr>([] {
        return std::make_shared<LocalNotificationMgr>(HardwareServiceFactory::instance().localNotificationPluginWrapper());
    });
}

LocalNotificationMgr::LocalNotificationMgr(std::shared_ptr<LocalNotificationPluginWrapper> wrapper, Clock clock)
    : _wrapper(std::move(wrapper)), _clock(std::move(clock))
{
    // Each missing clock function is filled in separately, so a caller may replace just one. The
    // stopwatch is shared so that copies of the function read the same start.
    if (!_clock.elapsedMs) {
        auto stopwatch = std::make_shared<QElapsedTimer>();
        stopwatch->start();
        _clock.elapsedMs = [stopwatch] { return stopwatch->elapsed(); };
    }
    if (!_clock.newTimer)
        _clock.newTimer = [] { return std::make_unique<QtSingleShotTimer>(); };
}

LocalNotificationMgr::~LocalNotificationMgr() = default;

// An empty version is accepted and leaves the id ending in ".Windows.".
QString LocalNotificationMgr::appUserModelId(const QString &version)
{
    return QStringLiteral("Tessaront.") + appName + QStringLiteral(".Windows.") + version;
}

QCoro::Task<void> LocalNotificationMgr::init()
{
    // A weak reference in the coroutine frame outlives this object, so it can tell after each
    // await whether members may still be touched.
    std::weak_ptr<bool> alive = _alive;
    QString version;
    if (auto packageInfo = HardwareServiceFactory::instance().packageInfo()) {
        const auto known = co_await packageInfo->version();
        // Without a known version the set-up goes on with an empty one.
        if (known.ok())
            version = known.value();
    }
    if (alive.expired())
        co_return;
    const LocalNotificationSettings settings{appName, appUserModelId(version), activatorGuid,
                                             DesktopIdentity::desktopEntry};
    // Named, not a temporary of the co_await: GCC 12 destroys those twice.
    LocalNotificationPluginWrapper::TapHandler onTap = [alive, this](std::optional<QString> payload) {
        // The wrapper is shared and may outlive this object, so a late tap has to be checked here
        // too.
        if (!alive.expired())
            _onNotificationTapped(std::move(payload));
    };
    const bool initialised = co_await _wrapper->initialize(settings, std::move(onTap));
    if (alive.expired())
        co_return;
    // A refusal does not block later toasts; it makes the next showMyNotification() raise the
    // window before it tries the service.
    _toastsFail = !initialised;
    if (!initialised)
        Logger::instance().logError(QStringLiteral("initialization refused"),
                                    QStringLiteral("LocalNotificationMgr >> Failed to initialize local notifications"));
}

QCoro::Task<void> LocalNotificationMgr::showMyNotification(MyNotificationDto notification)
{
    // Taken before anything is awaited: toasts shown together never share an id.
    const int id = _takeNextId();
    const QString key = text(notification.id);
    // The stored list is copied before the insert replaces it. If a notification first got id 200
    // and its next level gets 201, its entry goes from [200] to [200, 201].
    const QList<LocalNotificationItem> *shown = _notifications.find(key);
    QList<LocalNotificationItem> toasts = shown ? *shown : QList<LocalNotificationItem>();
    toasts.append(LocalNotificationItem{id, _clock.elapsedMs()});
    // Recorded before the show is awaited, so a cancel that comes in meanwhile already finds this
    // toast.
    _notifications.insert(key, std::move(toasts));
    const QString title = text(notification.title);
    const QString body = locationMessage(text(notification.loc), text(notification.name));
    const QString payload = pathOf(UriHelper::toNotificationUri(notification));
    // Without toasts an alert is a short sound and a badge: the window comes
    // forward instead, as for a full-screen alert, without waiting for the
    // server to refuse again.
    const bool raised = _toastsFail && DesktopWindowMgr::instance().bringToFront();
    std::weak_ptr<bool> alive = _alive;
    // Withdrawn when the notification leaves the user's lists: until then
    // its toast stays, whatever the server's timeout.
    const LocalNotificationDetails details = _notificationDetailsOf(notification).asResident();
    const bool taken = co_await _wrapper->show(id, title, body, details, payload);
    if (alive.expired())
        co_return;
    // The latest answer decides for the next alert: one accepted toast ends the early raising. If
    // the window already came forward above, a refusal does not raise it again; if that attempt
    // failed, it is tried once more.
    _toastsFail = !taken;
    if (!taken && !raised)
        DesktopWindowMgr::instance().bringToFront();
}

LocalNotificationDetails LocalNotificationMgr::_notificationDetailsOf(const MyNotificationDto &notification) const
{
    // An alert without a priority counts as the lowest.
    return _notificationDetails.withUrgency(
        LocalNotificationDetails::urgencyOfPriority(notification.alert.priority.value_or(0)));
}

QCoro::Task<void> LocalNotificationMgr::showReminderNotification(ActiveNotificationItemModel item)
{
    LocalNotificationItem reminder;
    // A known reminder keeps its id, which is how the new toast takes the place of the old one; a
    // first reminder draws a fresh id and is recorded before the await.
    if (const LocalNotificationItem *known = _reminders.find(item.id)) {
        reminder = *known;
    } else {
        reminder = LocalNotificationItem{_takeNextId(), _clock.elapsedMs()};
        _reminders.insert(item.id, reminder);
    }
    const QString title =
        LocalizationInitializer::instance().appStrings().reminder() + QStringLiteral(": ") + item.title;
    const QString body = locationMessage(item.locationName, item.patientName);
    const QString payload = pathOf(UriHelper::toUriFromDetails(item.id, item.notificationType, false));
    const auto details = _reminderDetails.withUrgency(LocalNotificationDetails::urgencyOfPriority(item.priority));
    co_await _wrapper->show(reminder.id, title, body, details, payload);
}

QCoro::Task<void> LocalNotificationMgr::showPublicAnnouncement(PublicAnnouncementTopicData announcement)
{
    // The id is not recorded, so cancelMyNotification() does not find an announcement's toast;
    // cancelAllNotifications() covers it.
    const int id = _takeNextId();
    // Refers into the by-value parameter, which lives in the coroutine frame and so stays valid
    // across the await.
    const MyNotificationDto &notification = announcement.notification;
    // The route carries the location name only if the id passes this check; the toast's body shows
    // the location either way.
    const std::optional<QString> locationName = NotificationIdHelper::isPureNotificationId(text(notification.id))
                                                    ? std::optional<QString>(text(notification.loc))
                                                    : std::nullopt;
    const QUrl route = UriHelper::toPublicAnnouncementUri(announcement.locationType, announcement.locationId, locationName);
    const QString title = text(notification.title);
    const QString body = locationMessage(text(notification.loc), text(notification.name));
    const QString payload = pathOf(route);
    co_await _wrapper->show(id, title, body, _notificationDetailsOf(notification), payload);
}

QCoro::Task<void> LocalNotificationMgr::showConnectionStateNotification(QString title, QString text)
{
    const QString payload = QStringLiteral("/systemstatus");
    // Set before the await, so a cancel during the show still goes through. The fixed id 100 lies
    // below the counter's start of 200 and cannot meet a counted id.
    _connectionToastShown = true;
    co_await _wrapper->show(connectionNotificationId, title, text, _connectionDetails, payload);
}

QCoro::Task<void> LocalNotificationMgr::cancelConnectionStateNotification()
{
    // Reads and clears the flag in one step, so a repeated cancel stops here.
    if (!std::exchange(_connectionToastShown, false))
        co_return;
    co_await _wrapper->cancel(connectionNotificationId);
}

QCoro::Task<void> LocalNotificationMgr::cancelMyNotification(QString id)
{
    // Both entries leave the maps before the first await. A second cancel for this id then finds
    // nothing to do, and a toast shown during the waits starts a new list that this loop does not
    // touch.
    const std::optional<QList<LocalNotificationItem>> notification = _notifications.take(id);
    const std::optional<LocalNotificationItem> reminder = _reminders.take(id);
    if (!notification && !reminder) {
        Logger::instance().log(QStringLiteral("LocalNotificationMgr >> No notification to cancel for id: {id}"), {id},
                               AppLogLevel::verbose);
        co_return;
    }
    std::weak_ptr<bool> alive = _alive;
    if (notification) {
        for (const LocalNotificationItem &toast : *notification) {
            co_await _withdraw(toast);
            // The next round would call _withdraw() on this object, so the loop ends if it went
            // away during the wait.
            if (alive.expired())
                co_return;
        }
    }
    if (reminder)
        co_await _withdraw(*reminder);
}

QCoro::Task<void> LocalNotificationMgr::cancelAllNotifications()
{
    // Forgotten before the await, so a notification recorded while the service is still clearing
    // keeps its entry.
    _notifications.clear();
    _connectionToastShown = false;
    co_await _wrapper->cancelAll();
}

QCoro::Task<void> LocalNotificationMgr::_withdraw(LocalNotificationItem item)
{
    // A toast shown at 5000 ms and withdrawn at 5300 has an elapsed time of 300, so it waits 300
    // more and goes at about 5600. At 0 ms, or from 1000 ms on, it is cancelled without waiting.
    const qint64 elapsed = _clock.elapsedMs() - item.showTimeMs;
    // A toast withdrawn within a second of its showing is given as long
    // again before it goes.
    if (elapsed > 0 && elapsed < 1000) {
        std::weak_ptr<bool> alive = _alive;
        // Held in the coroutine frame, which keeps the timer alive while the coroutine is
        // suspended.
        const std::unique_ptr<SingleShotTimer> timer = _clock.newTimer();
        const auto due = std::make_shared<Completer<bool>>();
        // Resumed from the event loop, not inside the timer's own callback:
        // the timer goes with this frame.
        timer->start(std::chrono::milliseconds(elapsed),
                     [due] { QTimer::singleShot(0, [due] { due->complete(true); }); });
        co_await due->future();
        if (alive.expired())
            co_return;
    }
    co_await _wrapper->cancel(item.id);
}

void LocalNotificationMgr::_onNotificationTapped(std::optional<QString> payload)
{
    Logger::instance().log(QStringLiteral("LocalNotificationMgr >> Foreground local notification handled"), {},
                           AppLogLevel::verbose);
    // A tap without a route is logged but not published, so listeners receive non-empty routes.
    if (payload && !payload->isEmpty())
        _tapped.add(*payload);
}

// "Room 4" with the name "Bed 2" gives "Room 4: Bed 2"; a missing or blank name gives just "Room
// 4". The check also covers the dereference below, which needs a value.
QString LocalNotificationMgr::locationMessage(const QString &location, const std::optional<QString> &name)
{
    if (NullableStringExtensions::isNullOrWhitespace(name))
        return location;
    return location + QStringLiteral(": ") + *name;
}

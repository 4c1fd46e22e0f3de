/*
 * Fetches the content of one notification from the history service and publishes it in
 * contentState together with its id and type. The type picks the request in _getNotificationData,
 * and _load wraps whichever body comes back in the same container, so the state has one shape for
 * all types. A type without a request of its own is logged and published as a container without
 * content.
 */
#include "repositories/SpecificNotificationContentRepo.h"

#include "api/ApiMgr.h"
#include "core/Logger.h"

namespace {

using State = DataState<NotificationDataContainer>;

HistoryApiClient &history()
{
    return ApiMgr::instance().historyApiClient;
}

} // namespace

std::shared_ptr<SpecificNotificationContentRepo> SpecificNotificationContentRepo::acquire(
    const QString &notificationId, NotificationType notificationType)
{
    // The key is the id alone, so a second acquire with the same id and another type shares the
    // instance and its first type.
    return acquireShared<SpecificNotificationContentRepo>(
        [notificationId, notificationType] {
            return std::make_shared<SpecificNotificationContentRepo>(InternalTag{}, notificationId, notificationType);
        },
        notificationId);
}

SpecificNotificationContentRepo::SpecificNotificationContentRepo(InternalTag, QString notificationId,
                                                                 NotificationType notificationType)
    : _notificationId(std::move(notificationId)), _notificationType(notificationType)
{
    start({.load = [this] { _getNotificationData(); }});
}

void SpecificNotificationContentRepo::disposeRepo()
{
    contentState.dispose();
}

QCoro::Task<void> SpecificNotificationContentRepo::refresh()
{
    auto loading = _getNotificationData();
    // The response is dropped here; callers read the outcome from contentState.
    co_await std::move(loading);
}

template <typename Request>
QCoro::Task<NetworkResponse<void>> SpecificNotificationContentRepo::_load(Request request)
{
    // A template because each request answers with a different body type, all of which go into
    // content.
    return loadInto(contentState, std::move(request), [id = _notificationId, type = _notificationType](const auto &body) {
        return NotificationDataContainer{.notificationId = id, .notificationType = type, .content = body};
    });
}

QCoro::Task<NetworkResponse<void>> SpecificNotificationContentRepo::_getNotificationData()
{
    // A local copy, so the request lambdas hold the id themselves and do not reach through this.
    const QString id = _notificationId;
    switch (_notificationType) {
    case NotificationType::simpletext:
        return _load([id] { return history().getSimpleTextNotification(id); });
    case NotificationType::labreport:
        return _load([id] { return history().getLabReport(id); });
    case NotificationType::patientalarm:
        return _load([id] { return history().getPatientAlarm(id); });
    case NotificationType::undeliverablenotification:
        return _load([id] { return history().getUndeliveredNotification(id); });
    case NotificationType::swaggerGeneratedUnknown:
        break;
    }
    Logger::instance().log(QStringLiteral("Invalid notification type: ") +
                               QString::fromStdString(WireEnum<NotificationType>::toString(_notificationType)),
                           {}, AppLogLevel::error);
    // A type newer than this version: there is nothing to load, and the
    // page says it cannot show it. It has been shown as far as it can be,
    // so the nurse can still act on the alert.
    contentState.setValue(State::withData(NotificationDataContainer{.notificationId = id, .notificationType = _notificationType}));
    // This function is not a coroutine, so it needs a finished task to return. The lambda captures
    // nothing on purpose: captures would live in the temporary closure, which is gone before a
    // suspended task resumes. Code 0 stands for no request made.
    return []() -> QCoro::Task<NetworkResponse<void>> { co_return NetworkResponse<void>(true, 0); }();
}

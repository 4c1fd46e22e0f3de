#include "repositories/UserNotificationsRepo.h"

#include "api/ApiMgr.h"
#include "app/session/AuthenticationMgr.h"
#include "core/ResourceMgr.h"
#include "pipeline/NotificationServiceMgr.h"
#include "pipeline/RelevantLocationsMgr.h"
#include "pipeline/UserNotificationsSubscriber.h"
#include "repositories/NotificationConverter.h"

#include <QPointer>
#include <utility>

namespace {

using State = DataState<UserNotificationsData>;

// A failed load is always an error state: the guard's 503 has its reason in
// the answer text only.
QVariant errorOf(const RestResponse<UserNotificationsResponseDto> &response)
{
    if (response.error())
        return *response.error();
    return response.bodyText();
}

} // namespace

std::shared_ptr<UserNotificationsRepo> UserNotificationsRepo::acquire()
{
    return ResourceMgr::instance().getOrCreate<UserNotificationsRepo>(
        [] { return std::make_shared<UserNotificationsRepo>(InternalTag{}); });
}

UserNotificationsRepo::UserNotificationsRepo(InternalTag)
    : _userNotificationsSubscriber(UserNotificationsSubscriber::acquire()),
      _relevantLocationsMgr(RelevantLocationsMgr::shared())
{
    _subscriptions.add(NotificationServiceMgr::instance().onNotification().listen(
        this, [this](const MyNotificationDto &notification) { _onNotificationReceived(notification); }));
    LocationBasedNotificationUpdatesSubscriber &locations = _userNotificationsSubscriber->locationSubscriber();
    _subscriptions.add(locations.onNotificationUpdate().listen(
        this, [this](const MyNotificationUpdateDto &update) { handleNotificationUpdate(update); }));
    // Updates may have been lost during the outage.
    _subscriptions.add(locations.onServiceReconnect().listen(
        this, [this](const SystemConnectionStatusData &) { queueNotificationRefresh(); }));
    // The locations of the lists are the ones whose updates are followed.
    _stateListener = notificationsState.addListener(this, [this] {
        const State &state = notificationsState.value();
        if (state.hasData())
            _relevantLocationsMgr->setUserNotifications(*state.data());
    });
    _reload.request();
}

UserNotificationsRepo::~UserNotificationsRepo() = default;

void UserNotificationsRepo::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    _reload.dispose();
    notificationsState.removeListener(_stateListener);
    notificationsState.dispose();
    if (const auto subscriber = std::exchange(_userNotificationsSubscriber, nullptr))
        subscriber->release();
    _onNotificationRemoved.close();
    _onNotificationAccepted.close();
    _onNotificationReminder.close();
    _subscriptions.dispose();
}

void UserNotificationsRepo::queueNotificationRefresh()
{
    if (_disposed)
        return;
    // No stale lists until the next answer.
    notificationsState.setValue(State::loading());
    _reload.request();
}

QCoro::Task<void> UserNotificationsRepo::_refreshNotifications()
{
    co_await _getAllUserNotifications();
}

QCoro::Task<bool> UserNotificationsRepo::_getAllUserNotifications()
{
    QPointer<UserNotificationsRepo> self(this);
    const RestResponse<UserNotificationsResponseDto> response =
        co_await ApiMgr::instance().notificationServiceApiClient.getUserNotifications();
    if (!self || _disposed)
        co_return false;
    if (!response.isSuccessful() || !response.body()) {
        notificationsState.setValue(State::withError(errorOf(response), response.statusCode()));
        co_return false;
    }
    UserNotificationsData data;
    // An id listed twice keeps its later entry.
    for (const NotificationListItemDto &item : response.body()->associatedNotifications) {
        data.activeNotifications.insert(QString::fromStdString(item.id),
                                        NotificationConverter::listItemDtoToActiveItemModel(item, false));
    }
    for (const NotificationListItemDto &item : response.body()->acceptedNotifications) {
        data.acceptedNotifications.insert(QString::fromStdString(item.id),
                                          NotificationConverter::listItemDtoToActiveItemModel(item, true));
    }
    _publish(std::move(data));
    co_return true;
}

void UserNotificationsRepo::_publish(UserNotificationsData data)
{
    notificationsState.setValue(State::withData(std::move(data)));
}

void UserNotificationsRepo::_onNotificationReceived(const MyNotificationDto &notification)
{
    if (_disposed)
        return;
    const State state = notificationsState.value();
    if (!state.hasData()) {
        queueNotificationRefresh();
        return;
    }
    UserNotificationsData data = *state.data();
    const QString id = QString::fromStdString(notification.id);
    // Back to the end of the active list, pending, even when it was accepted.
    data.activeNotifications.remove(id);
    data.acceptedNotifications.remove(id);
    data.activeNotifications.insert(id, NotificationConverter::myNotificationDtoToActiveItemModel(notification));
    _publish(std::move(data));
}

void UserNotificationsRepo::handleNotificationUpdate(const MyNotificationUpdateDto &update)
{
    if (_disposed)
        return;
    const QString id = QString::fromStdString(update.id);
    switch (update.status) {
    case HistoryNotificationStatus::ended:
    case HistoryNotificationStatus::expired:
    case HistoryNotificationStatus::completed:
        _removeNotification(id);
        return;
    case HistoryNotificationStatus::accepted: {
        // No source, or no one signed in, is someone else.
        const QString me = AuthenticationMgr::instance().currentUser().uniqueName;
        if (update.sourceId && !me.isEmpty() && QString::fromStdString(*update.sourceId) == me)
            _moveNotificationToAccepted(id);
        else
            _removeNotification(id);
        return;
    }
    case HistoryNotificationStatus::reminder:
        _validateReminder(id);
        return;
    case HistoryNotificationStatus::reset:
        _handleResetUpdate(id);
        return;
    default:
        return;
    }
}

void UserNotificationsRepo::_removeNotification(const QString &id)
{
    // Always: the alert stops even when the lists are not loaded.
    _onNotificationRemoved.add(id);
    const State state = notificationsState.value();
    if (!state.hasData()) {
        queueNotificationRefresh();
        return;
    }
    UserNotificationsData data = *state.data();
    if (!data.activeNotifications.remove(id) && !data.acceptedNotifications.remove(id))
        return;
    _publish(std::move(data));
}

void UserNotificationsRepo::_moveNotificationToAccepted(const QString &id)
{
    _onNotificationAccepted.add(id);
    const State state = notificationsState.value();
    if (state.hasData()) {
        UserNotificationsData data = *state.data();
        if (std::optional<ActiveNotificationItemModel> item = data.activeNotifications.take(id)) {
            data.acceptedNotifications.insert(id, item->copyWith());
            _publish(std::move(data));
            return;
        }
    }
    // Not loaded, or not where it should be: only a reload knows.
    queueNotificationRefresh();
}

void UserNotificationsRepo::_handleResetUpdate(const QString &id)
{
    const State state = notificationsState.value();
    if (!state.hasData()) {
        queueNotificationRefresh();
        return;
    }
    UserNotificationsData data = *state.data();
    if (!data.acceptedNotifications.remove(id))
        return;
    _onNotificationRemoved.add(id);
    _publish(std::move(data));
}

void UserNotificationsRepo::_validateReminder(const QString &id)
{
    const State state = notificationsState.value();
    if (!state.hasData())
        return;
    const UserNotificationsData &data = *state.data();
    const ActiveNotificationItemModel *item = data.acceptedNotifications.find(id);
    if (!item)
        item = data.activeNotifications.find(id);
    if (item)
        _onNotificationReminder.add(*item);
}

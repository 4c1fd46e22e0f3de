#include "repositories/UserNotificationsRepo.h"

#include "api/ApiMgr.h"
#include "app/session/AuthenticationMgr.h"
#include "pipeline/NotificationServiceMgr.h"
#include "pipeline/RelevantLocationsMgr.h"
#include "pipeline/UserNotificationsSubscriber.h"
#include "repositories/NotificationConverter.h"

#include <utility>

namespace {

using State = DataState<UserNotificationsData>;

UserNotificationsData listsOf(const UserNotificationsResponseDto &answer)
{
    UserNotificationLists data;
    // An id listed twice keeps its later entry.
    for (const NotificationListItemDto &item : answer.associatedNotifications) {
        data.activeNotifications.insert(QString::fromStdString(item.id),
                                        NotificationConverter::listItemDtoToActiveItemModel(item, false));
    }
    for (const NotificationListItemDto &item : answer.acceptedNotifications) {
        data.acceptedNotifications.insert(QString::fromStdString(item.id),
                                          NotificationConverter::listItemDtoToActiveItemModel(item, true));
    }
    return UserNotificationsData(std::move(data));
}

} // namespace

std::shared_ptr<UserNotificationsRepo> UserNotificationsRepo::acquire()
{
    return acquireShared<UserNotificationsRepo>([] { return std::make_shared<UserNotificationsRepo>(InternalTag{}); });
}

UserNotificationsRepo::UserNotificationsRepo(InternalTag)
    : _userNotificationsSubscriber(UserNotificationsSubscriber::acquire()),
      _relevantLocationsMgr(RelevantLocationsMgr::shared())
{
    subscriptions.add(NotificationServiceMgr::instance().onNotification().listen(
        this, [this](const MyNotificationDto &notification) { _onNotificationReceived(notification); }));
    LocationBasedNotificationUpdatesSubscriber &locations = _userNotificationsSubscriber->locationSubscriber();
    subscriptions.add(locations.onNotificationUpdate().listen(
        this, [this](const MyNotificationUpdateDto &update) { handleNotificationUpdate(update); }));
    // Updates may have been lost during the outage.
    subscriptions.add(locations.onServiceReconnect().listen(
        this, [this](const SystemConnectionStatusData &) { queueNotificationRefresh(); }));
    // The locations of the lists are the ones whose updates are followed.
    _stateListener = notificationsState.addListener(this, [this] {
        const State &state = notificationsState.value();
        if (state.hasData())
            _relevantLocationsMgr->setUserNotifications(*state.data());
    });
    // Its topics belong to the shared location subscriber; only the load is left.
    start({.load = [this] { _reload.request(); }});
}

UserNotificationsRepo::~UserNotificationsRepo() = default;

void UserNotificationsRepo::disposeRepo()
{
    _reload.dispose();
    notificationsState.removeListener(_stateListener);
    notificationsState.dispose();
    if (const auto subscriber = std::exchange(_userNotificationsSubscriber, nullptr))
        subscriber->release();
    _onNotificationRemoved.close();
    _onNotificationAccepted.close();
    _onNotificationReminder.close();
}

void UserNotificationsRepo::queueNotificationRefresh()
{
    if (isDisposed())
        return;
    // Lists held stay shown while the reload runs: a nurse keeps the
    // worklist through a reconnect. Changes meanwhile patch them and are
    // applied to the answer too.
    const State held = notificationsState.value();
    notificationsState.setValue(held.hasData() ? State({.isLoading = true, .data = held.data()}) : State::loading());
    _reload.request();
}

QCoro::Task<void> UserNotificationsRepo::_refreshNotifications()
{
    co_await _getAllUserNotifications();
}

QCoro::Task<bool> UserNotificationsRepo::_getAllUserNotifications()
{
    // Changes from now on may be missing from the answer.
    _changesDuringLoad.clear();
    const Fetched<UserNotificationsResponseDto> fetched =
        co_await fetchLatest([] { return ApiMgr::instance().notificationServiceApiClient.getUserNotifications(); });
    if (!fetched.current)
        co_return false;
    const QList<ChangeDuringLoad> changes = std::exchange(_changesDuringLoad, {});
    // Stale: the reload queued behind this one shows its own answer.
    if (_reload.isQueued())
        co_return false;
    State state = stateFrom<UserNotificationsData>(fetched.response, listsOf);
    // One bad answer does not take the lists held: the error shows beside
    // them until a load succeeds.
    if (!state.hasData() && notificationsState.value().hasData()) {
        state = State({.error = state.error(), .statusCode = state.statusCode(),
                       .data = notificationsState.value().data()});
        notificationsState.setValue(state);
        co_return false;
    }
    if (state.hasData() && !_applyChangesDuringLoad(changes, state.data()->editInstance())) {
        _reload.request();
        co_return false;
    }
    notificationsState.setValue(state);
    co_return state.hasData();
}

bool UserNotificationsRepo::_applyChangesDuringLoad(const QList<ChangeDuringLoad> &changes, UserNotificationLists &lists)
{
    // In the order they came, as they would have patched shown lists; their
    // events were emitted when they came.
    for (const ChangeDuringLoad &change : changes) {
        switch (change.kind) {
        case ChangeDuringLoad::received:
            lists.activeNotifications.take(change.id);
            lists.acceptedNotifications.take(change.id);
            lists.activeNotifications.insert(change.id, *change.item);
            break;
        case ChangeDuringLoad::removed:
            if (!lists.activeNotifications.take(change.id))
                lists.acceptedNotifications.take(change.id);
            break;
        case ChangeDuringLoad::acceptedByMe: {
            std::optional<ActiveNotificationItemModel> item = lists.activeNotifications.take(change.id);
            if (!item)
                return false;
            lists.acceptedNotifications.insert(change.id, item->copyWith());
            break;
        }
        case ChangeDuringLoad::reset:
            // No removal event: its alert ended when it was accepted, and a
            // stop now could only silence the alert of it sent again since.
            lists.acceptedNotifications.take(change.id);
            break;
        }
    }
    return true;
}

bool UserNotificationsRepo::_noteChange(ChangeDuringLoad change)
{
    if (_reload.isRunning())
        _changesDuringLoad.append(std::move(change));
    if (notificationsState.value().hasData())
        return true;
    // A load under way takes the change; otherwise only a load can tell.
    if (!_reload.isRunning())
        queueNotificationRefresh();
    return false;
}

void UserNotificationsRepo::_onNotificationReceived(const MyNotificationDto &notification)
{
    if (isDisposed())
        return;
    const QString id = QString::fromStdString(notification.id);
    ActiveNotificationItemModel received = NotificationConverter::myNotificationDtoToActiveItemModel(notification);
    if (!_noteChange({ChangeDuringLoad::received, id, received}))
        return;
    patchHeld(notificationsState, [&](UserNotificationLists &lists) {
        UserNotificationsChange change;
        // Back to the end of the active list, pending, even when it was accepted.
        for (auto *list : {&lists.activeNotifications, &lists.acceptedNotifications}) {
            if (std::optional<ActiveNotificationItemModel> old = list->take(id))
                change.removed.append(std::move(*old));
        }
        change.added.append(received);
        lists.activeNotifications.insert(id, std::move(received));
        return std::optional(std::move(change));
    });
}

void UserNotificationsRepo::handleNotificationUpdate(const MyNotificationUpdateDto &update)
{
    if (isDisposed())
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
    if (!_noteChange({ChangeDuringLoad::removed, id}))
        return;
    patchHeld(notificationsState, [&](UserNotificationLists &lists) -> std::optional<UserNotificationsChange> {
        std::optional<ActiveNotificationItemModel> old = lists.activeNotifications.take(id);
        if (!old)
            old = lists.acceptedNotifications.take(id);
        if (!old)
            return std::nullopt;
        return UserNotificationsChange{.removed = {std::move(*old)}, .added = {}};
    });
}

void UserNotificationsRepo::_moveNotificationToAccepted(const QString &id)
{
    _onNotificationAccepted.add(id);
    if (!_noteChange({ChangeDuringLoad::acceptedByMe, id}))
        return;
    const bool moved =
        patchHeld(notificationsState, [&](UserNotificationLists &lists) -> std::optional<UserNotificationsChange> {
            std::optional<ActiveNotificationItemModel> item = lists.activeNotifications.take(id);
            if (!item)
                return std::nullopt;
            ActiveNotificationItemModel accepted = item->copyWith();
            lists.acceptedNotifications.insert(id, accepted);
            return UserNotificationsChange{.removed = {std::move(*item)}, .added = {std::move(accepted)}};
        });
    if (moved)
        return;
    // Not loaded, or not where it should be: only a reload knows.
    queueNotificationRefresh();
}

void UserNotificationsRepo::_handleResetUpdate(const QString &id)
{
    if (!_noteChange({ChangeDuringLoad::reset, id}))
        return;
    patchHeld(notificationsState, [&](UserNotificationLists &lists) -> std::optional<UserNotificationsChange> {
        std::optional<ActiveNotificationItemModel> old = lists.acceptedNotifications.take(id);
        if (!old)
            return std::nullopt;
        // Before the publication, as the other events are.
        _onNotificationRemoved.add(id);
        return UserNotificationsChange{.removed = {std::move(*old)}, .added = {}};
    });
}

void UserNotificationsRepo::_validateReminder(const QString &id)
{
    const State state = notificationsState.value();
    if (!state.hasData())
        return;
    const UserNotificationsData &data = *state.data();
    const ActiveNotificationItemModel *item = data.acceptedNotifications().find(id);
    if (!item)
        item = data.activeNotifications().find(id);
    if (item)
        _onNotificationReminder.add(*item);
}

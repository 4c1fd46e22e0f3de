#include "screens/activenotifications/ActiveNotificationsVM.h"

#include "repositories/UserNotificationsRepo.h"

#include <utility>

ActiveNotificationsVM::ActiveNotificationsVM(QObject *parent)
    : QObject(parent), _repo(UserNotificationsRepo::acquire())
{
    listManager.notifier().addListener(this, [this] {
        const auto &state = listManager.state();
        // The rows keep the last list while progress or an error shows, so
        // the same list coming back animates nothing.
        if (state.hasData())
            _model.setEntries(*state.data());
        emit dataStateChanged();
    });
    _listener = _repo->notificationsState.addListener(this, [this] { _onNotifications(); });
    _onNotifications();
}

ActiveNotificationsVM::~ActiveNotificationsVM()
{
    dispose();
}

void ActiveNotificationsVM::_onNotifications()
{
    if (!_repo)
        return;
    const DataState<UserNotificationsData> &state = _repo->notificationsState.value();
    if (!state.hasData()) {
        listManager.setNonDataState(state);
        return;
    }
    const UserNotificationsData &data = *state.data();
    QList<NotificationListEntry> entries;
    entries.reserve(data.activeNotifications().size() + data.acceptedNotifications().size() + 2);
    if (!data.activeNotifications().isEmpty())
        entries.append(NotificationListEntry::of(ActiveHeaderItem()));
    for (const ActiveNotificationItemModel &item : data.activeNotifications())
        entries.append(NotificationListEntry::of(item));
    if (!data.acceptedNotifications().isEmpty())
        entries.append(NotificationListEntry::of(AcceptedHeaderItem()));
    for (const ActiveNotificationItemModel &item : data.acceptedNotifications())
        entries.append(NotificationListEntry::of(item));
    // Held rows stay shown with a reload's progress or error beside them.
    listManager.setWithStateOf(entries, state);
}

void ActiveNotificationsVM::refresh()
{
    if (!_repo)
        return;
    // The repository publishes the progress, beside the rows it holds.
    _repo->queueNotificationRefresh();
}

void ActiveNotificationsVM::dispose()
{
    if (!_repo)
        return;
    listManager.dispose();
    _repo->notificationsState.removeListener(_listener);
    std::exchange(_repo, nullptr)->release();
}

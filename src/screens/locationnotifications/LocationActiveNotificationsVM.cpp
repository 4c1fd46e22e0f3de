#include "screens/locationnotifications/LocationActiveNotificationsVM.h"

#include "repositories/MultipleLocationNotificationsRepo.h"
#include "repositories/NotificationConverter.h"

#include <QPointer>
#include <utility>

LocationActiveNotificationsVM::LocationActiveNotificationsVM(QObject *parent)
    : QObject(parent), _repo(MultipleLocationNotificationsRepo::acquire())
{
    listManager.notifier().addListener(this, [this] {
        const auto &state = listManager.state();
        if (state.hasData())
            _model.setEntries(*state.data());
        emit dataStateChanged();
    });
    _listener = _repo->notificationsState.addListener(this, [this] { _onNotifications(false); });
}

LocationActiveNotificationsVM::LocationActiveNotificationsVM(const QString &locationId, QObject *parent)
    : LocationActiveNotificationsVM(parent)
{
    setLocationId(locationId);
}

LocationActiveNotificationsVM::~LocationActiveNotificationsVM()
{
    dispose();
}

void LocationActiveNotificationsVM::setLocationId(const QString &locationId)
{
    if (!_repo || locationId == _locationId)
        return;
    if (!_locationId.isEmpty())
        _repo->removeLocations({_locationId});
    _locationId = locationId;
    emit locationIdChanged();
    if (_locationId.isEmpty())
        return;
    listManager.setLoading();
    _repo->addLocations({_locationId});
    _onNotifications(true);
}

void LocationActiveNotificationsVM::_onNotifications(bool forced)
{
    if (!_repo || _locationId.isEmpty())
        return;
    const DataState<MultiLocationNotificationData> &state = _repo->notificationsState.value();
    if (state.hasError())
        listManager.setErrorState(state);
    if (!state.hasData())
        return;
    const MultiLocationNotificationData &data = *state.data();
    // A list still waiting (or showing an error) takes any answer: the one
    // that names another location may be the repository's recovery.
    const bool waiting = !listManager.state().hasData();
    if (!forced && !waiting && data.changedLocationId && *data.changedLocationId != _locationId)
        return;
    // Until the location's own first answer it is neither empty nor not.
    if (!_repo->hasAnswered(_locationId))
        return;
    const SubscribedLocationData::NotificationMap *notifications = data.notificationsByLocation.find(_locationId);
    if (!notifications) {
        listManager.clear();
        return;
    }
    QList<NotificationListEntry> entries;
    entries.reserve(notifications->size());
    for (const NotificationListItemDto &item : *notifications)
        entries.append(NotificationListEntry::of(NotificationConverter::listItemDtoToActiveItemModel(item, false, false)));
    listManager.set(entries);
}

void LocationActiveNotificationsVM::refresh()
{
    if (!_repo)
        return;
    _refresh();
}

QCoro::Task<void> LocationActiveNotificationsVM::_refresh()
{
    QPointer<LocationActiveNotificationsVM> self(this);
    std::shared_ptr<MultipleLocationNotificationsRepo> repo = _repo;
    listManager.setLoading();
    co_await repo->refresh();
    // A failed reload without an error publishes nothing: show what the
    // repository still holds rather than progress for ever.
    if (self && _repo && listManager.state().isLoading())
        _onNotifications(true);
}

void LocationActiveNotificationsVM::dispose()
{
    if (!_repo)
        return;
    listManager.dispose();
    _repo->notificationsState.removeListener(_listener);
    if (!_locationId.isEmpty())
        _repo->removeLocations({_locationId});
    std::exchange(_repo, nullptr)->release();
}

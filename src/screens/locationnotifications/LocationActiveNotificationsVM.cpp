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
    // Adding a location whose last load failed loads it again.
    _ownReloadRunning = _repo->loadErrorOf(_locationId) != nullptr;
    _onNotifications(true);
}

void LocationActiveNotificationsVM::_onNotifications(bool forced)
{
    if (!_repo || _locationId.isEmpty())
        return;
    const DataState<MultiLocationNotificationData> &state = _repo->notificationsState.value();
    // What was current when the tab added its location predates the reload
    // that adding it started.
    if (state.hasError() && !(forced && _ownReloadRunning)) {
        _ownReloadRunning = false;
        listManager.setErrorState(state);
    }
    if (!state.hasData())
        return;
    const MultiLocationNotificationData &data = *state.data();
    // Its own failed load keeps its error, whatever other locations' loads
    // publish, until its own next load succeeds.
    if (const LocationLoadStates::Error *error = data.loadErrorOf(_locationId)) {
        if (!_ownReloadRunning)
            listManager.setError(error->error, error->statusCode);
        return;
    }
    _ownReloadRunning = false;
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
    // A row of a location inside this one (a unit's room) names it.
    for (const NotificationListItemDto &item : *notifications) {
        const bool elsewhere = QString::fromStdString(item.locId) != _locationId;
        entries.append(NotificationListEntry::of(NotificationConverter::listItemDtoToActiveItemModel(item, false, elsewhere)));
    }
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
    _ownReloadRunning = true;
    co_await repo->refresh();
    if (!self || !_repo)
        co_return;
    _ownReloadRunning = false;
    // A failed reload without an error publishes nothing: show what the
    // repository still holds rather than progress for ever.
    if (listManager.state().isLoading())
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

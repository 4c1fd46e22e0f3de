/*
 * Turns the user's location subscriptions into dashboard rows. A subscription change starts a
 * coroutine that requests the locations, moves the references held in the notification and
 * assignment repositories to the new ids and sets the list manager, whose listener copies the
 * state into the row model. Requests may overlap, so a generation counter decides which one may
 * publish. The object can be disposed or destroyed during a wait, so both are checked before a
 * coroutine goes on. dispose() gives back what the constructor acquired.
 */
#include "screens/homedashboard/HomeDashboardVM.h"

#include "api/ApiMgr.h"
#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/NavigationMgr.h"
#include "core/LocalizationInitializer.h"
#include "repositories/MultipleLocationNotificationsRepo.h"
#include "repositories/MultipleLocationPatientAssignmentRepo.h"
#include "repositories/UserSubscriptionsRepo.h"
#include "screens/homedashboard/LocationDashboardItemVM.h"

#include <QSet>

HomeDashboardVM::HomeDashboardVM(QObject *parent) : QObject(parent)
{
    _subscriptions = UserSubscriptionsRepo::acquire();
    _notifications = MultipleLocationNotificationsRepo::acquire();
    _assignments = MultipleLocationPatientAssignmentRepo::acquire();
    listManager.notifier().addListener(this, [this] { _publishList(); });
    _subscriptionListener = _subscriptions->subscriptionsState.notifier().addListener(
        this, [this] { _updateBasedOnSubscriptions(); });
    _publishList();
    // Run once by hand, to take in subscriptions the repository may already hold without waiting
    // for its next change.
    _updateBasedOnSubscriptions();
}

HomeDashboardVM::~HomeDashboardVM()
{
    dispose();
}

void HomeDashboardVM::_publishList()
{
    const auto &state = listManager.state();
    _listState = QmlDataState::from(state);
    // A state without data leaves the rows as they were; only the published state changes.
    if (state.hasData())
        _items.setItems(*state.data());
    emit listStateChanged();
}

QCoro::Task<void> HomeDashboardVM::_updateBasedOnSubscriptions()
{
    if (_disposed)
        co_return;
    const auto state = _subscriptions->subscriptionsState.state();
    // Without data, an error is passed on to the list, while loading leaves the list as it is.
    if (!state.hasData()) {
        if (state.hasError())
            listManager.setErrorState(state);
        co_return;
    }
    // Several subscriptions may name one location: A, B, A registers A, B, A but requests only A
    // and B. Sorting gives the same set the same request, as QSet has no fixed order.
    QStringList registered;
    QSet<QString> distinct;
    for (const LocationRoleSubscriptionData &subscription : *state.data()) {
        registered << subscription.locationId;
        distinct.insert(subscription.locationId);
    }
    QStringList ids(distinct.begin(), distinct.end());
    ids.sort();

    // If a second run takes 2 while the first waits with 1, the first returns without publishing,
    // even when its answer comes first.
    const quint64 generation = ++_runGeneration;
    QPointer<HomeDashboardVM> self(this);
    auto request = ApiMgr::instance().topologyApiClient.getRequestedLocations(ids);
    const RestResponse<TopologyDto> response = co_await request;
    // The latest-started run wins: an older answer never replaces a newer one.
    if (!self || _disposed || generation != _runGeneration)
        co_return;
    // A failure returns before the references are touched, so they still match _registeredIds.
    if (!response.isSuccessful() || !response.body()) {
        listManager.setError(response.errorText().value_or(QString()), response.statusCode());
        co_return;
    }
    const TopologyDto &topology = *response.body();
    QList<LocationItemModel> models;
    auto text = [](const std::string &s) { return QString::fromStdString(s); };
    for (const RoomDto &room : topology.rooms)
        models.append({text(room.id), text(room.name), LocationType::room});
    for (const UnitDto &unit : topology.units)
        models.append({text(unit.id), text(unit.name), LocationType::unit});
    for (const FacilityDto &facility : topology.facilities)
        models.append({text(facility.id), text(facility.name), LocationType::facility});
    if (topology.enterprise)
        models.append({text(topology.enterprise->id), text(topology.enterprise->name), LocationType::enterprise});

    // The new references before the old go, so a location kept stays followed.
    _notifications->addLocations(registered);
    _notifications->removeLocations(_registeredIds);
    _assignments->addLocations(registered);
    _assignments->removeLocations(_registeredIds);
    // Kept with its duplicates, so that the next removal gives back as many references as were
    // added.
    _registeredIds = registered;
    listManager.set(models);
}

QCoro::Task<void> HomeDashboardVM::onClearAssignments()
{
    if (_disposed || clearing.value())
        co_return;
    clearing.setValue(true);
    QPointer<HomeDashboardVM> self(this);
    // This copy keeps the repository alive through the wait, even if dispose() drops the member
    // meanwhile.
    std::shared_ptr<UserSubscriptionsRepo> repo = _subscriptions;
    auto request = repo->clearSubscriptions();
    const RestResponse<void> response = co_await request;
    if (!self || _disposed)
        co_return;
    if (!response.isSuccessful()) {
        SnackBarMessageHelper::instance().showSnackbarErrorFromStatus(
            LocalizationInitializer::instance().appStrings().unableToClearAllAssignments(), response.statusCode());
    }
    // Reached after a failure too, so that clearing can be tried again.
    clearing.setValue(false);
}

void HomeDashboardVM::onRefreshAssignments()
{
    if (_disposed)
        return;
    listManager.setLoading();
    _subscriptions->refreshData();
}

void HomeDashboardVM::onModifyAssignments()
{
    NavigationMgr::instance().goToMyTopology();
}

LocationDashboardItemVM *HomeDashboardVM::createItemVM(const QString &locationId)
{
    const auto model = listManager.firstWhereOrNull([&](const LocationItemModel &m) { return m.id == locationId; });
    // The row is a child of this object, which is how dispose() finds it. An id missing from the
    // list gives a row that knows only its id.
    return new LocationDashboardItemVM(model.value_or(LocationItemModel{.id = locationId}), this);
}

void HomeDashboardVM::dispose()
{
    if (_disposed)
        return;
    // Set first, so a coroutine resuming later stops at its check, and the destructor's call after
    // an explicit dispose() does nothing.
    _disposed = true;
    for (LocationDashboardItemVM *row : findChildren<LocationDashboardItemVM *>(Qt::FindDirectChildrenOnly))
        row->dispose();
    listManager.dispose();
    clearing.dispose();
    _subscriptions->subscriptionsState.notifier().removeListener(_subscriptionListener);
    std::exchange(_subscriptions, nullptr)->release();
    // The locations are given up while the repositories are still held, since the exchanges below
    // leave both pointers null.
    _notifications->removeLocations(_registeredIds);
    _assignments->removeLocations(_registeredIds);
    _registeredIds.clear();
    std::exchange(_notifications, nullptr)->release();
    std::exchange(_assignments, nullptr)->release();
}

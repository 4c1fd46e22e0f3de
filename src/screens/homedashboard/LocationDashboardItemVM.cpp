/*
 * Follows one location in two shared repositories and turns what they publish into the row's
 * details and patient name. The constructor adds the location to both, listens to both, then runs
 * the two update methods once with forced set, so the row starts from what is already held. Later
 * publications reach the same methods unforced, where one that names another location can be
 * skipped. Teardown runs once, from dispose or else from the destructor, with _disposed as the
 * guard.
 */
#include "screens/homedashboard/LocationDashboardItemVM.h"

#include "app/routing/NavigationMgr.h"
#include "core/PatientNameHelper.h"
#include "repositories/MultipleLocationNotificationsRepo.h"
#include "repositories/MultipleLocationPatientAssignmentRepo.h"

LocationDashboardItemVM::LocationDashboardItemVM(LocationItemModel model, QObject *parent)
    : QObject(parent), _model(std::move(model))
{
    _notifications = MultipleLocationNotificationsRepo::acquire();
    _assignments = MultipleLocationPatientAssignmentRepo::acquire();
    _notifications->addLocations({_model.id});
    _assignments->addLocations({_model.id});
    // Adding a location whose last load failed loads it again.
    _ownReloadRunning = _notifications->loadErrorOf(_model.id) != nullptr;
    // Listening starts only after the location is added, so anything published before this point
    // is picked up by the two forced calls below.
    _notificationsListener =
        _notifications->notificationsState.addListener(this, [this] { _updateActiveNotifications(false); });
    _assignmentsListener = _assignments->assignmentsState.addListener(this, [this] { _onPatientDetails(false); });
    _updateActiveNotifications(true);
    _onPatientDetails(true);
}

LocationDashboardItemVM::~LocationDashboardItemVM()
{
    // A row destroyed without dispose must still give back its listeners and locations. After
    // dispose both repository pointers are null, and _release would dereference them.
    if (!_disposed) {
        _disposed = true;
        _release();
    }
}

int LocationDashboardItemVM::activeCount() const
{
    // 0 is returned while there is no data as well as for no notifications; detailsState tells the
    // two apart.
    const auto &data = details.value().data();
    return data ? data->activeNotificationCount : 0;
}

bool LocationDashboardItemVM::allHandled() const
{
    const auto &data = details.value().data();
    return data && data->allHandled;
}

QVariant LocationDashboardItemVM::patientNameValue() const
{
    const auto &name = patientName.value();
    return name ? QVariant(*name) : QVariant();
}

void LocationDashboardItemVM::_updateActiveNotifications(bool forced)
{
    if (_disposed)
        return;
    const auto &state = _notifications->notificationsState.value();
    if (!state.hasData()) {
        // What was current when the row added its location predates the
        // reload that adding it started.
        if (state.hasError() && !(forced && _ownReloadRunning)) {
            _ownReloadRunning = false;
            details.setValue(DataState<LocationItemDetails>::withError(state.error(), state.statusCode()));
        }
        return;
    }
    const auto &data = *state.data();
    // Its own failed load keeps its error, whatever other locations' loads
    // publish, until its own next load succeeds.
    if (const LocationLoadStates::Error *error = data.loadErrorOf(_model.id)) {
        // During the row's own reload the old error is not shown, and an error already on display
        // with the same status code is not set again.
        const auto &shown = details.value();
        if (_ownReloadRunning || (shown.hasError() && !shown.hasData() && shown.error() == error->error
                                  && shown.statusCode() == error->statusCode))
            return;
        details.setValue(DataState<LocationItemDetails>::withError(error->error, error->statusCode));
        return;
    }
    _ownReloadRunning = false;
    // A row still waiting (or showing an error) takes any answer: the one
    // that names another location may be the repository's recovery.
    const bool waiting = !details.value().hasData();
    if (!forced && !waiting && data.changedLocationId && *data.changedLocationId != _model.id)
        return;
    // Until the location's own first answer its count is not known.
    if (!_notifications->hasAnswered(_model.id))
        return;
    // Handled notifications count too: one accepted, one inactive and one in another state give a
    // count of 3 with allHandled false. A location that has answered but has no entry in the map
    // keeps the defaults, 0 and false.
    LocationItemDetails result;
    if (const auto *notifications = data.notificationsByLocation.find(_model.id)) {
        result.activeNotificationCount = int(notifications->size());
        result.allHandled = true;
        for (const NotificationListItemDto &item : *notifications) {
            const bool handled = item.activeState == NotificationActiveState::accepted
                || item.activeState == NotificationActiveState::inactive;
            if (!handled) {
                result.allHandled = false;
                break;
            }
        }
    }
    // An unchanged result is not set again, but the same numbers do replace an error.
    const auto &current = details.value().data();
    if (current && *current == result && !details.value().hasError())
        return;
    details.setValue(DataState<LocationItemDetails>::withData(result));
}

void LocationDashboardItemVM::_onPatientDetails(bool forced)
{
    if (_disposed)
        return;
    const auto &state = _assignments->assignmentsState.value();
    // Without data the name shown so far stays; an error of the assignments is not passed on to
    // the row.
    if (!state.hasData())
        return;
    const auto &data = *state.data();
    if (!forced && data.changedLocationId && *data.changedLocationId != _model.id)
        return;
    // Stays empty when the location has no assignment or a null one, which clears a name shown
    // earlier.
    std::optional<QString> name;
    if (const auto *assignment = data.assignmentsByLocation.find(_model.id); assignment && *assignment)
        name = PatientNameHelper::getPatientName((*assignment)->patientDetails);
    patientName.setValue(name);
}

// Opens the details screen for the location's type, with the name last given to setName; a type
// outside these four does nothing.
void LocationDashboardItemVM::onItemTapped()
{
    NavigationMgr &navigation = NavigationMgr::instance();
    switch (_model.type) {
    case LocationType::enterprise:
        navigation.goToEnterpriseDetails(_model.id, _model.name);
        break;
    case LocationType::facility:
        navigation.goToFacilityDetails(_model.id, _model.name);
        break;
    case LocationType::unit:
        navigation.goToUnitDetails(_model.id, _model.name);
        break;
    case LocationType::room:
        navigation.goToRoomDetails(_model.id, _model.name, false);
        break;
    default:
        break;
    }
}

// Listeners go first, so that removing the location cannot call back into this row. Each exchange
// empties the member before release runs on the pointer, so this must run only once.
void LocationDashboardItemVM::_release()
{
    _notifications->notificationsState.removeListener(_notificationsListener);
    _assignments->assignmentsState.removeListener(_assignmentsListener);
    _notifications->removeLocations({_model.id});
    _assignments->removeLocations({_model.id});
    std::exchange(_notifications, nullptr)->release();
    std::exchange(_assignments, nullptr)->release();
}

void LocationDashboardItemVM::dispose()
{
    if (_disposed)
        return;
    // Set before _release, so that the updates return early and the destructor, which runs later,
    // does not release a second time.
    _disposed = true;
    _release();
    details.dispose();
    patientName.dispose();
    // Deletion waits for the event loop, so a caller still inside one of this object's methods can
    // return first.
    deleteLater();
}

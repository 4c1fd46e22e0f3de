/*
 * Follows the patient assigned to one room and publishes the name for the title. A listener on the
 * shared assignment repository feeds _onPatientDetails, which filters out news of other rooms. The
 * patient tab's view model is owned here and disposed along with this one.
 */
#include "screens/roomdetails/RoomDetailsVM.h"

#include "core/PatientNameHelper.h"
#include "repositories/MultipleLocationPatientAssignmentRepo.h"
#include "screens/roomdetails/RoomPatientDetailsVM.h"

RoomDetailsVM::RoomDetailsVM(QString roomId, std::optional<QString> roomName, QObject *parent)
    : QObject(parent), _roomId(std::move(roomId)), _roomName(std::move(roomName))
{
    _assignments = MultipleLocationPatientAssignmentRepo::acquire();
    _assignments->addLocations({_roomId});
    _assignmentsListener = _assignments->assignmentsState.addListener(this, [this] { _onPatientDetails(false); });
    // Forced, to take over what the repository already holds, whichever location changed last.
    _onPatientDetails(true);
    _patientDetails = std::make_unique<RoomPatientDetailsVM>(_roomId);
}

RoomDetailsVM::~RoomDetailsVM()
{
    dispose();
}

QVariant RoomDetailsVM::patientNameValue() const
{
    const auto &name = patientName.value();
    return name ? QVariant(*name) : QVariant();
}

void RoomDetailsVM::_onPatientDetails(bool forced)
{
    if (_disposed)
        return;
    const auto &state = _assignments->assignmentsState.value();
    if (!state.hasData())
        return;
    const auto &data = *state.data();
    // A change without a location id concerns every room and passes. While the state has no data,
    // the check above leaves the last name standing.
    if (!forced && data.changedLocationId && *data.changedLocationId != _roomId)
        return;
    // Stays empty for an unoccupied room, which clears the name of a patient who left.
    std::optional<QString> name;
    if (const auto *assignment = data.assignmentsByLocation.find(_roomId); assignment && *assignment)
        name = PatientNameHelper::getPatientName((*assignment)->patientDetails);
    patientName.setValue(name);
}

void RoomDetailsVM::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    _patientDetails->dispose();
    // The listener and the room must be taken back before the release, which leaves `_assignments`
    // null.
    _assignments->assignmentsState.removeListener(_assignmentsListener);
    _assignments->removeLocations({_roomId});
    std::exchange(_assignments, nullptr)->release();
    patientName.dispose();
}

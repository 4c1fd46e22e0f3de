#pragma once

#include "api/wire/PatientRecords.h"
#include "core/InsertionOrderedMap.h"
#include "core/PatchedData.h"
#include "repositories/MultiLocationChange.h"

#include <QString>
#include <optional>

using AssignmentsByLocation = InsertionOrderedMap<QString, std::optional<AssignedPatientDetailsDto>>;
using HeldLocationAssignments = HeldByLocation<std::optional<AssignedPatientDetailsDto>>;

// The patient of every location screens show. The repository changes one
// instance in place and publishes each change around it, so every published
// copy shows the current assignments (see PatchedData).
class MultiLocationAssignmentsData : public PatchedData<HeldLocationAssignments, MultiLocationChange>
{
public:
    using AssignmentMap = AssignmentsByLocation;

    MultiLocationAssignmentsData() : MultiLocationAssignmentsData(PatchedData()) {}
    MultiLocationAssignmentsData(PatchedData published)
        : PatchedData(std::move(published)),
          changedLocationId(change() ? change()->locationId : std::nullopt),
          assignmentsByLocation(&instance().byLocation)
    {
    }

    // The one location whose assignment changed; none when several may have.
    std::optional<QString> changedLocationId;
    // Every followed location, in the order they were first added; none for
    // a location without a patient or not loaded yet (see isLoaded).
    LiveMapView<QString, std::optional<AssignedPatientDetailsDto>> assignmentsByLocation;

    // Whether the location's own load has answered (and not failed since).
    bool isLoaded(const QString &locationId) const { return instance().loads.isLoaded(locationId); }
    // The error of the location's own last load, kept until it loads again.
    const LocationLoadStates::Error *loadErrorOf(const QString &locationId) const
    {
        return instance().loads.errorOf(locationId);
    }
};

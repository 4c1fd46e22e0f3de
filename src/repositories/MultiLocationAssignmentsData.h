#pragma once

#include "api/wire/PatientRecords.h"
#include "core/InsertionOrderedMap.h"

#include <QString>
#include <optional>

// The patient of every location screens show. Copies are cheap snapshots.
struct MultiLocationAssignmentsData
{
    using AssignmentMap = InsertionOrderedMap<QString, std::optional<AssignedPatientDetailsDto>>;

    // The one location whose assignment changed; none when several may have.
    std::optional<QString> changedLocationId;
    // Every followed location, in the order they were first added; none for
    // a location without a patient or not loaded yet.
    AssignmentMap assignmentsByLocation;
};

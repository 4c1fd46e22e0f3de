#pragma once

#include "api/wire/PatientRecords.h"

#include <QString>

// A patient change at a location, from "api/locations/<id>/patient".
struct LocationPatientAssignTopicData
{
    QString locationId;
    LocationPatientUpdateType updateType = LocationPatientUpdateType::swaggerGeneratedUnknown;

    bool operator==(const LocationPatientAssignTopicData &) const = default;
};

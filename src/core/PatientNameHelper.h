#pragma once

#include "api/wire/PatientRecords.h"

#include <QString>

// The name under which a patient is shown.
class PatientNameHelper
{
public:
    // "First Last"; the last name alone when the first name is absent or blank.
    static QString getPatientName(const PatientDetailsDto &patient);
};

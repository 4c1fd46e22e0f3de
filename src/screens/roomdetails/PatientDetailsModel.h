#pragma once

#include "api/wire/PatientRecords.h"
#include "api/wire/WireDateTime.h"

#include <QString>
#include <optional>

// The patient of a room as the form edits it. Never logged: every field is
// patient data.
struct PatientDetailsModel
{
    std::optional<QString> id;
    QString firstName;
    QString lastName;
    std::optional<WireDateTime> dateOfBirth;
    QString mrn;
    QString ssn;
    QString alternateId;
    // The empty text stands for the location's default profile.
    std::optional<QString> notificationProfileId;

    static PatientDetailsModel empty() { return {}; }
    static PatientDetailsModel fromDto(const QString &patientId, const PatientDetailsDto &details,
                                       const std::optional<QString> &notificationProfileId);
    // Blank optional texts go as none; the last name and the date as they are.
    PatientDetailsDto toDto() const;

    bool operator==(const PatientDetailsModel &) const = default;
};

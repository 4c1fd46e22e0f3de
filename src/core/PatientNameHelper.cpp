/*
 * Joins the names with one space, or returns the last name without a leading space when the first
 * is blank. Neither name is trimmed.
 */
#include "core/PatientNameHelper.h"

#include "core/NullableStringExtensions.h"

QString PatientNameHelper::getPatientName(const PatientDetailsDto &patient)
{
    const QString lastName = QString::fromStdString(patient.lastName);
    const std::optional<QString> firstName =
        patient.firstName ? std::optional<QString>(QString::fromStdString(*patient.firstName)) : std::nullopt;
    if (NullableStringExtensions::isNullOrWhitespace(firstName))
        return lastName;
    return *firstName + QLatin1Char(' ') + lastName;
}

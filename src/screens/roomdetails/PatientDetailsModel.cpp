/*
 * Converts a patient between the wire record, where most texts are optional, and the form, where a
 * missing text is an empty one. The patient id and the notification profile id are not part of the
 * record: fromDto takes them separately, and callers of toDto must send them beside it.
 */
#include "screens/roomdetails/PatientDetailsModel.h"

namespace {

QString text(const std::optional<std::string> &value)
{
    return value ? QString::fromStdString(*value) : QString();
}

std::optional<std::string> unlessBlank(const QString &value)
{
    // Trimming serves the test only: "  " goes as none, while " 12 " is sent with its spaces.
    if (value.trimmed().isEmpty())
        return std::nullopt;
    return value.toStdString();
}

} // namespace

PatientDetailsModel PatientDetailsModel::fromDto(const QString &patientId, const PatientDetailsDto &details,
                                                 const std::optional<QString> &notificationProfileId)
{
    PatientDetailsModel model;
    model.id = patientId;
    model.firstName = text(details.firstName);
    model.lastName = QString::fromStdString(details.lastName);
    model.dateOfBirth = details.dateOfBirth;
    model.mrn = text(details.mrn);
    model.ssn = text(details.ssn);
    model.alternateId = text(details.alternateId);
    model.notificationProfileId = notificationProfileId;
    return model;
}

PatientDetailsDto PatientDetailsModel::toDto() const
{
    return PatientDetailsDto{.firstName = unlessBlank(firstName),
                             .lastName = lastName.toStdString(),
                             .dateOfBirth = dateOfBirth,
                             .ssn = unlessBlank(ssn),
                             .mrn = unlessBlank(mrn),
                             .alternateId = unlessBlank(alternateId)};
}

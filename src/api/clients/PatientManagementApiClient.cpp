/*
 * Turns the program's Qt values into request records and sends them through guardedApiCall on the
 * inherited _api. The methods are plain functions returning the guard's task, so they read their
 * reference parameters before they return. The lambdas capture copies, because the call may still
 * be running when the caller's own values are gone.
 */
#include "api/clients/PatientManagementApiClient.h"

using Api = PatientManagementApi;

namespace {

// Keeps "no value" apart from "empty": nullopt stays nullopt, while an empty QString becomes an
// engaged, empty std::string.
std::optional<std::string> toStd(const std::optional<QString> &text)
{
    return text ? std::optional<std::string>(text->toStdString()) : std::nullopt;
}

} // namespace

QCoro::Task<RestResponse<LocationAssignmentsResponseDto>>
PatientManagementApiClient::getAssignedPatientDetailsByLocations(const QStringList &locationIds)
{
    return guardedApiCall(_api, [locationIds](Api &api) { return Api::patientBylocationPost(api, locationIds); });
}

QCoro::Task<RestResponse<QString>> PatientManagementApiClient::createAndAssignPatient(
    const QString &locationId, const std::optional<QString> &notificationProfileId,
    const PatientDetailsDto &patientDetails)
{
    // Designated initialisers have to follow the member order of the record, so reordering its
    // fields breaks this build.
    const CreatePatientAndAssignRequestDto request{.patientDetails = patientDetails,
                                                   .locationId = locationId.toStdString(),
                                                   .notificationProfileId = toStd(notificationProfileId)};
    return guardedApiCall(_api, [request](Api &api) { return Api::patientCreateAndAssignPost(api, request); });
}

QCoro::Task<RestResponse<void>> PatientManagementApiClient::updatePatientDetails(
    const std::optional<QString> &notificationProfileId, const PatientDetailsDto &patientDetails,
    const QString &patientId)
{
    const UpdatePatientDetailsRequestDto request{.patientDetails = patientDetails,
                                                 .notificationProfileId = toStd(notificationProfileId)};
    return guardedApiCall(_api, [request, patientId](Api &api) {
        // The id goes into the path and is not part of the request built above, so it is captured
        // separately.
        return Api::patientPatientIdPut(api, patientId, request);
    });
}

QCoro::Task<RestResponse<void>> PatientManagementApiClient::dischargePatient(const QString &patientId,
                                                                             const QString &locationId)
{
    return guardedApiCall(_api, [patientId, locationId](Api &api) {
        // Both arguments are QString, so swapping them would compile and address the wrong
        // patient.
        return Api::patientPatientIdAssignmentDelete(api, patientId, locationId);
    });
}

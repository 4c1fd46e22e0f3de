/*
 * Declares the client for the patients assigned to locations. Answers arrive by awaiting the
 * returned task, and the service object behind the calls is held by the base class.
 */
#pragma once

#include "api/clients/PatientManagementApi.h"
#include "api/rest/ApiClientBase.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

using PatientManagementApiClientFactory = ApiClientFactory<PatientManagementApi>;

// The patient-management client: admitting, updating and discharging the
// patients of rooms. 5 s time limit.
class PatientManagementApiClient : public ApiClientBase<PatientManagementApi>
{
public:
    QCoro::Task<RestResponse<LocationAssignmentsResponseDto>> getAssignedPatientDetailsByLocations(
        const QStringList &locationIds);
    // Answers the new patient's id.
    QCoro::Task<RestResponse<QString>> createAndAssignPatient(const QString &locationId,
                                                              const std::optional<QString> &notificationProfileId,
                                                              const PatientDetailsDto &patientDetails);
    // Takes no location, so it cannot name another room for the patient. The patient id comes last
    // here, but first in dischargePatient.
    QCoro::Task<RestResponse<void>> updatePatientDetails(const std::optional<QString> &notificationProfileId,
                                                         const PatientDetailsDto &patientDetails,
                                                         const QString &patientId);
    // Needs the location as well as the patient, since the operation removes an assignment and not
    // the patient record.
    QCoro::Task<RestResponse<void>> dischargePatient(const QString &patientId, const QString &locationId);
};

/*
 * Describes the patient service's HTTP operations as compile-time constants, which the client
 * calls with a service object built by create. An operation's template arguments give the answer
 * type, the body type and then the types of its named arguments, whose names follow the path in
 * the same order.
 */
#pragma once

#include "api/rest/RestOperation.h"
#include "api/rest/RestServiceApi.h"
#include "api/wire/PatientRecords.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <vector>

// The patient-management service's service object: patients assigned to locations.
class PatientManagementApi : public RestServiceApi
{
public:
    using RestServiceApi::RestServiceApi;

    static constexpr std::chrono::seconds timeLimit{5};
    static constexpr bool monitorResponses = true;
    static constexpr bool hasAuthenticator = true;

    static std::shared_ptr<PatientManagementApi> create(std::shared_ptr<RestAuthenticator> authenticator, QUrl baseUrl,
                                    QList<std::shared_ptr<RestInterceptor>> interceptors)
    {
        return _make<PatientManagementApi>(std::move(authenticator), std::move(baseUrl), std::move(interceptors));
    }

    // The body is a JSON array of location ids.
    static constexpr RestOperation<LocationAssignmentsResponseDto, QStringList> patientBylocationPost{
        "POST", "/patient/bylocation"};
    // Answers the new patient's id as text, exactly as received.
    static constexpr RestOperation<QString, CreatePatientAndAssignRequestDto> patientCreateAndAssignPost{
        "POST", "/patient/create-and-assign"};
    // In the type the body stands before the id, but in a call the id comes first:
    // patientPatientIdPut(api, patientId, request).
    static constexpr RestOperation<void, UpdatePatientDetailsRequestDto, QString> patientPatientIdPut{
        "PUT", "/patient/{patientId}", {"patientId"}};
    // locationId has no placeholder in the path and there is no body, so it is passed by name
    // only; both names must keep the order of the call's arguments.
    static constexpr RestOperation<void, RestNoBody, QString, QString> patientPatientIdAssignmentDelete{
        "DELETE", "/patient/{patientId}/assignment", {"patientId", "locationId"}};
};

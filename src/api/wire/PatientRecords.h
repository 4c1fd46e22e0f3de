#pragma once

// Patient-management records: a patient's details, assignments of patients to
// locations, the requests that create, assign and change patients, and the payload of
// a location's patient topic.

#include "api/wire/WireEnum.h"
#include "api/wire/WireRecord.h"

#define KORIMBA_LOCATION_PATIENT_UPDATE_TYPE_MEMBERS(M) M(assign, 0) M(discharge, 1) M(update, 2)
KORIMBA_WIRE_ENUM(LocationPatientUpdateType, locationPatientUpdateType, KORIMBA_LOCATION_PATIENT_UPDATE_TYPE_MEMBERS)

#define KORIMBA_PATIENT_DETAILS_DTO_FIELDS(F) \
    F(OptText, firstName)                       \
    F(Text, lastName)                           \
    F(OptDateTime, dateOfBirth)                 \
    F(OptText, ssn)                             \
    F(OptText, mrn)                             \
    F(OptText, alternateId)
KORIMBA_WIRE_RECORD(PatientDetailsDto, KORIMBA_PATIENT_DETAILS_DTO_FIELDS)

#define KORIMBA_ASSIGNED_PATIENT_DETAILS_DTO_FIELDS(F) \
    F(Text, patientId)                                   \
    F(Record<PatientDetailsDto>, patientDetails)         \
    F(Text, locationId)                                  \
    F(OptText, notificationProfileId)
KORIMBA_WIRE_RECORD(AssignedPatientDetailsDto, KORIMBA_ASSIGNED_PATIENT_DETAILS_DTO_FIELDS)

#define KORIMBA_CREATE_PATIENT_AND_ASSIGN_REQUEST_DTO_FIELDS(F) \
    F(Record<PatientDetailsDto>, patientDetails)                  \
    F(Text, locationId)                                           \
    F(OptText, notificationProfileId)
KORIMBA_WIRE_WRITE_ONLY_RECORD(CreatePatientAndAssignRequestDto, KORIMBA_CREATE_PATIENT_AND_ASSIGN_REQUEST_DTO_FIELDS)

// The patient id travels in the path.
#define KORIMBA_UPDATE_PATIENT_DETAILS_REQUEST_DTO_FIELDS(F) \
    F(Record<PatientDetailsDto>, patientDetails)               \
    F(OptText, notificationProfileId)
KORIMBA_WIRE_WRITE_ONLY_RECORD(UpdatePatientDetailsRequestDto, KORIMBA_UPDATE_PATIENT_DETAILS_REQUEST_DTO_FIELDS)

// `emptyLocations`: the locations asked for that have no patient.
#define KORIMBA_LOCATION_ASSIGNMENTS_RESPONSE_DTO_FIELDS(F) \
    F(List<AssignedPatientDetailsDto>, assignments)           \
    F(TextList, emptyLocations)
KORIMBA_WIRE_RECORD(LocationAssignmentsResponseDto, KORIMBA_LOCATION_ASSIGNMENTS_RESPONSE_DTO_FIELDS)

// The payload of "api/locations/<location id>/patient"; the location comes from the topic.
#define KORIMBA_MQTT_LOCATION_PATIENT_UPDATE_DTO_FIELDS(F) \
    F(Text, patientId)                                       \
    F(Enum<LocationPatientUpdateType>, updateType)
KORIMBA_WIRE_RECORD(MqttLocationPatientUpdateDto, KORIMBA_MQTT_LOCATION_PATIENT_UPDATE_DTO_FIELDS)

#pragma once

// Health-monitor records: the MQTT payloads that report the state of the server's
// notification pipeline ("conn_status" and "system"), with their enums.

#include "api/wire/WireEnum.h"
#include "api/wire/WireRecord.h"

#define KORIMBA_SYSTEM_SERVICE_TYPE_MEMBERS(M)                                                  \
    M(mqtt, 0) M(notificationservice, 1) M(nats, 2) M(unifiedconsumer, 3) M(resource, 4)       \
    M(topology, 5) M(usermanagement, 6) M(patientmanagement, 7) M(notificationhistory, 8)
KORIMBA_WIRE_ENUM(SystemServiceType, systemServiceType, KORIMBA_SYSTEM_SERVICE_TYPE_MEMBERS)

#define KORIMBA_SYSTEM_SERVICE_CONNECTION_STATE_TYPES_MEMBERS(M) M(connected, 0) M(disconnected, 1)
KORIMBA_WIRE_ENUM(SystemServiceConnectionStateTypes, systemServiceConnectionStateTypes,
                  KORIMBA_SYSTEM_SERVICE_CONNECTION_STATE_TYPES_MEMBERS)

#define KORIMBA_SYSTEM_SERVICE_UPDATE_TYPE_MEMBERS(M) M(started, 0)
KORIMBA_WIRE_ENUM(SystemServiceUpdateType, systemServiceUpdateType, KORIMBA_SYSTEM_SERVICE_UPDATE_TYPE_MEMBERS)

#define KORIMBA_SERVICE_CONNECTION_STATE_DTO_FIELDS(F) \
    F(Enum<SystemServiceType>, service)                  \
    F(Enum<SystemServiceConnectionStateTypes>, state)
KORIMBA_WIRE_RECORD(ServiceConnectionStateDto, KORIMBA_SERVICE_CONNECTION_STATE_DTO_FIELDS)

// The payload of "conn_status": one entry per reported service, in the server's order.
#define KORIMBA_NOTIFICATION_PIPELINE_STATUS_DTO_FIELDS(F) F(List<ServiceConnectionStateDto>, serviceStatuses)
KORIMBA_WIRE_RECORD(NotificationPipelineStatusDto, KORIMBA_NOTIFICATION_PIPELINE_STATUS_DTO_FIELDS)

// The payload of "system".
#define KORIMBA_SERVICE_STATUS_UPDATE_DTO_FIELDS(F) \
    F(Enum<SystemServiceType>, service)               \
    F(Enum<SystemServiceUpdateType>, updateType)
KORIMBA_WIRE_RECORD(ServiceStatusUpdateDto, KORIMBA_SERVICE_STATUS_UPDATE_DTO_FIELDS)

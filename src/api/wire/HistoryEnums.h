#pragma once

// Wire enums of the history module.
//
// `NotificationStatus`, `NotificationType` and `LocationType` exist in the notification-service
// module too; the history copies are the distinct types HistoryNotificationStatus,
// HistoryNotificationType and HistoryLocationType, whose text forms keep the wire names
// ("NotificationStatus.accepted").

#include "api/wire/NotificationServiceEnums.h"
#include "api/wire/WireEnum.h"

KORIMBA_WIRE_ENUM_NAMED(HistoryNotificationStatus, "NotificationStatus", historyNotificationStatus,
                        KORIMBA_NOTIFICATION_STATUS_MEMBERS)

#define KORIMBA_STATUS_UPDATE_SOURCE_MEMBERS(M) M(unknown, 0) M(system, 1) M(user, 2) M(external_, 3)
KORIMBA_WIRE_ENUM(StatusUpdateSource, statusUpdateSource, KORIMBA_STATUS_UPDATE_SOURCE_MEMBERS)

#define KORIMBA_NOTIFICATION_LOCATION_LEVEL_MEMBERS(M) \
    M(enterprise, 1) M(facility, 2) M(unit, 3) M(room, 4) M(all, -1)
KORIMBA_WIRE_ENUM(NotificationLocationLevel, notificationLocationLevel, KORIMBA_NOTIFICATION_LOCATION_LEVEL_MEMBERS)

#define KORIMBA_UNDELIVERABLE_REASON_MEMBERS(M) \
    M(novalidlocationfound, 0) M(nosettingsfound, 1) M(endofescalationchainnodelivery, 2)
KORIMBA_WIRE_ENUM(UndeliverableReason, undeliverableReason, KORIMBA_UNDELIVERABLE_REASON_MEMBERS)

KORIMBA_WIRE_ENUM_NAMED(HistoryNotificationType, "NotificationType", historyNotificationType,
                        KORIMBA_NOTIFICATION_TYPE_MEMBERS)

KORIMBA_WIRE_ENUM_NAMED(HistoryLocationType, "LocationType", historyLocationType, KORIMBA_LOCATION_TYPE_MEMBERS)

// `undefined` is a value the service sends; it is not the reader's fallback.
#define KORIMBA_LAB_REPORT_NOTABLE_MEMBERS(M) \
    M(undefined, 0) M(negative, 1) M(abnormal, 2) M(positive, 3) M(unremarkable, 4)
KORIMBA_WIRE_ENUM(LabReportNotable, labReportNotable, KORIMBA_LAB_REPORT_NOTABLE_MEMBERS)

#define KORIMBA_PATIENT_ALARM_TYPE_MEMBERS(M) M(undefined, 0) M(technical, 1) M(yellow, 2) M(red, 3)
KORIMBA_WIRE_ENUM(PatientAlarmType, patientAlarmType, KORIMBA_PATIENT_ALARM_TYPE_MEMBERS)

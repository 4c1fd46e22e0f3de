#pragma once

// Notification-service records of the system-wide notification settings.

#include "api/wire/WireRecord.h"

// The server answers with the key "notDeliveredEscalationTimePeriond" (sic) but takes
// "notDeliveredEscalationTimePeriod" in the update; each record keeps its own spelling.
#define KORIMBA_NOTIFICATION_SYSTEM_SETTINGS_RESPONSE_DTO_FIELDS(F) \
    F(Int, notificationTtl)                                           \
    F(Int, notDeliveredEscalationTimePeriond)                         \
    F(Int, maxRestartTimeForRecovery)
KORIMBA_WIRE_RECORD(NotificationSystemSettingsResponseDto, KORIMBA_NOTIFICATION_SYSTEM_SETTINGS_RESPONSE_DTO_FIELDS)

#define KORIMBA_NOTIFICATION_SYSTEM_SETTINGS_UPDATE_DTO_FIELDS(F) \
    F(Int, notificationTtl)                                         \
    F(Int, notDeliveredEscalationTimePeriod)                        \
    F(Int, maxRestartTimeForRecovery)
KORIMBA_WIRE_WRITE_ONLY_RECORD(NotificationSystemSettingsUpdateDto, KORIMBA_NOTIFICATION_SYSTEM_SETTINGS_UPDATE_DTO_FIELDS)

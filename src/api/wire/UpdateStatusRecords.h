#pragma once

// History-module records of a notification's status updates, the custom data some
// updates carry, and the count-by-category report row.

#include "api/wire/HistoryEnums.h"
#include "api/wire/WireRecord.h"

// `customData` is JSON text (a string, never an object): for `delayed`, `sending` and
// `undeliverable` the text of DelayedStatusData, SendingStatusData or UndeliverableStatusData,
// read in a second step with their fromJsonText.
#define KORIMBA_MY_NOTIFICATION_UPDATE_DTO_FIELDS(F) \
    F(Text, id)                                        \
    F(Enum<HistoryNotificationStatus>, status)         \
    F(DateTime, time)                                  \
    F(Enum<StatusUpdateSource>, source)                \
    F(OptText, sourceId)                               \
    F(OptText, customData)
KORIMBA_WIRE_RECORD(MyNotificationUpdateDto, KORIMBA_MY_NOTIFICATION_UPDATE_DTO_FIELDS)

#define KORIMBA_HISTORY_UPDATE_STATUS_DTO_FIELDS(F)     \
    F(Enum<NotificationLocationLevel>, locationLevel)     \
    F(Record<MyNotificationUpdateDto>, update)
KORIMBA_WIRE_RECORD(HistoryUpdateStatusDto, KORIMBA_HISTORY_UPDATE_STATUS_DTO_FIELDS)

// The server's order, unsorted.
#define KORIMBA_NOTIFICATION_HISTORY_DTO_FIELDS(F) F(List<HistoryUpdateStatusDto>, updates)
KORIMBA_WIRE_RECORD(NotificationHistoryDto, KORIMBA_NOTIFICATION_HISTORY_DTO_FIELDS)

#define KORIMBA_DELAYED_STATUS_DATA_FIELDS(F) F(Int, delayInSeconds)
KORIMBA_WIRE_RECORD(DelayedStatusData, KORIMBA_DELAYED_STATUS_DATA_FIELDS)

#define KORIMBA_SENDING_STATUS_DATA_FIELDS(F) \
    F(TextList, recipients)                     \
    F(OptInt, recipientCount)                   \
    F(Int, escalationLevel)
KORIMBA_WIRE_RECORD(SendingStatusData, KORIMBA_SENDING_STATUS_DATA_FIELDS)

#define KORIMBA_UNDELIVERABLE_STATUS_DATA_FIELDS(F) \
    F(Enum<UndeliverableReason>, reason)              \
    F(Text, resultingUndeliveredNotificationId)
KORIMBA_WIRE_RECORD(UndeliverableStatusData, KORIMBA_UNDELIVERABLE_STATUS_DATA_FIELDS)

#define KORIMBA_CATEGORY_COUNT_DTO_FIELDS(F) \
    F(Text, categoryId)                        \
    F(Int, count)
KORIMBA_WIRE_RECORD(CategoryCountDto, KORIMBA_CATEGORY_COUNT_DTO_FIELDS)

/*
 * Declares the notification records through field lists: a _FIELDS macro names a record's fields
 * as F(kind, name), and the macro call after it turns that list into the record. Records nest, so
 * an inner one has to stand above the record that names it: the alert settings before the pushed
 * notification, the list entry before the per-user lists, the custom actions before the actions
 * and those before the details. The per-location answer keeps its lists as a plain object instead,
 * so its entries are not typed until someone reads them.
 */
#pragma once

// Notification-service records of the notifications themselves: the pushed
// notification, list entries, the per-user and per-location lists and the details.

#include "api/wire/NotificationServiceEnums.h"
#include "api/wire/WireRecord.h"

// The whole list is one logical line, so each entry but the last must end in a backslash with
// nothing after it. A "//" note between entries would swallow the ones below it, which is why
// notes stand above the #define. `mode` is an OptEnum, so a value the program does not know reads
// as none.
#define KORIMBA_MY_NOTIFICATION_ALERT_SETTINGS_DTO_FIELDS(F) \
    F(OptInt, priority)                                        \
    F(OptInt, tone)                                            \
    F(OptInt, minVol)                                          \
    F(Flag, vibrate)                                           \
    F(OptEnum<NotificationDisplayMode>, mode)                  \
    F(Flag, wakeUp)                                            \
    F(Flag, unlock)
// CategoryRecords.h nests this record too, in the settings it reads and in the update it writes,
// so a field changed here also changes that update's payload.
KORIMBA_WIRE_RECORD(MyNotificationAlertSettingsDto, KORIMBA_MY_NOTIFICATION_ALERT_SETTINGS_DTO_FIELDS)

#define KORIMBA_MY_NOTIFICATION_DTO_FIELDS(F) \
    F(Text, id)                                 \
    F(DateTime, time)                           \
    F(Text, title)                              \
    F(Enum<NotificationType>, type)             \
    F(Text, locId)                              \
    F(Text, loc)                                \
    F(Enum<LocationType>, locType)              \
    F(OptText, currentLocId)                    \
    F(OptText, name)                            \
    F(Text, cat)                                \
    F(OptInt, level)                            \
    F(Record<MyNotificationAlertSettingsDto>, alert)
KORIMBA_WIRE_RECORD(MyNotificationDto, KORIMBA_MY_NOTIFICATION_DTO_FIELDS)

#define KORIMBA_NOTIFICATION_LIST_ITEM_DTO_FIELDS(F) \
    F(Text, id)                                        \
    F(Text, catId)                                     \
    F(Enum<NotificationType>, type)                    \
    F(DateTime, time)                                  \
    F(Text, title)                                     \
    F(Int, priority)                                   \
    F(Text, locId)                                     \
    F(Text, loc)                                       \
    F(Enum<LocationType>, locType)                     \
    F(OptText, currentLocId)                           \
    F(OptEnum<NotificationActiveState>, activeState)   \
    F(OptText, patientName)                            \
    F(OptObject, specials)
KORIMBA_WIRE_RECORD(NotificationListItemDto, KORIMBA_NOTIFICATION_LIST_ITEM_DTO_FIELDS)

// The one copy operation of the wire records: every field taken over, `activeState` replaced.
NotificationListItemDto copyWith(const NotificationListItemDto& item, NotificationActiveState activeState);

// Both lists share one entry type, and an entry has no field that names its list. Code that merges
// them has to keep track of that itself.
#define KORIMBA_USER_NOTIFICATIONS_RESPONSE_DTO_FIELDS(F)      \
    F(List<NotificationListItemDto>, associatedNotifications) \
    F(List<NotificationListItemDto>, acceptedNotifications)
// The list is only expanded here, so a misspelt kind or an undeclared record type in it first
// fails at this line, not at the #define.
KORIMBA_WIRE_RECORD(UserNotificationsResponseDto, KORIMBA_USER_NOTIFICATIONS_RESPONSE_DTO_FIELDS)

#define KORIMBA_NOTIFICATIONS_FOR_LOCATIONS_REQUEST_DTO_FIELDS(F) F(TextList, locationIds)
KORIMBA_WIRE_WRITE_ONLY_RECORD(NotificationsForLocationsRequestDto, KORIMBA_NOTIFICATIONS_FOR_LOCATIONS_REQUEST_DTO_FIELDS)

// Each value of `locationIdToNotifications` is an array of NotificationListItemDto objects,
// read by whoever needs a location's list.
#define KORIMBA_NOTIFICATIONS_FOR_LOCATIONS_RESPONSE_DTO_FIELDS(F) F(Object, locationIdToNotifications)
KORIMBA_WIRE_RECORD(NotificationsForLocationsResponseDto, KORIMBA_NOTIFICATIONS_FOR_LOCATIONS_RESPONSE_DTO_FIELDS)

#define KORIMBA_CUSTOM_NOTIFICATION_ACTION_FIELDS(F) \
    F(Text, icon)                                      \
    F(Text, text)                                      \
    F(Text, actionColor)                               \
    F(Text, actionLink)
KORIMBA_WIRE_RECORD(CustomNotificationAction, KORIMBA_CUSTOM_NOTIFICATION_ACTION_FIELDS)

#define KORIMBA_NOTIFICATION_ACTIONS_DTO_FIELDS(F) \
    F(Flag, accept)                                  \
    F(Flag, escalate)                                \
    F(Flag, discard)                                 \
    F(Flag, complete)                                \
    F(Flag, reset)                                   \
    F(List<CustomNotificationAction>, customActions)
KORIMBA_WIRE_RECORD(NotificationActionsDto, KORIMBA_NOTIFICATION_ACTIONS_DTO_FIELDS)

#define KORIMBA_NOTIFICATION_DETAILS_DTO_FIELDS(F)      \
    F(Record<NotificationActionsDto>, actions)            \
    F(OptEnum<NotificationActiveState>, activeState)      \
    F(OptInt, escalationLevel)                            \
    F(OptText, acceptedBy)                                \
    F(OptInt, acceptedCount)
KORIMBA_WIRE_RECORD(NotificationDetailsDto, KORIMBA_NOTIFICATION_DETAILS_DTO_FIELDS)

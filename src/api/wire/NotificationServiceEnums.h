#pragma once

// Wire enums of the notification-service module.
//
// These carry the plain C++ names; the history and topology modules' copies of
// `NotificationType`, `LocationType` and `NotificationStatus` are prefixed with their
// module (HistoryEnums.h) and convert to these by position with wireEnumConvert.

#include "api/wire/WireEnum.h"

#define KORIMBA_NOTIFICATION_TYPE_MEMBERS(M) \
    M(simpletext, 0) M(labreport, 1) M(patientalarm, 2) M(undeliverablenotification, 3)
KORIMBA_WIRE_ENUM(NotificationType, notificationType, KORIMBA_NOTIFICATION_TYPE_MEMBERS)

#define KORIMBA_LOCATION_TYPE_MEMBERS(M) M(enterprise, 1) M(facility, 2) M(unit, 3) M(room, 4)
KORIMBA_WIRE_ENUM(LocationType, locationType, KORIMBA_LOCATION_TYPE_MEMBERS)

#define KORIMBA_NOTIFICATION_DISPLAY_MODE_MEMBERS(M) M(banner, 0) M(fullscreen, 1)
KORIMBA_WIRE_ENUM(NotificationDisplayMode, notificationDisplayMode, KORIMBA_NOTIFICATION_DISPLAY_MODE_MEMBERS)

#define KORIMBA_NOTIFICATION_BEHAVIOR_TYPE_MEMBERS(M) \
    M(notify, 0) M(publicannouncement, 1) M(notifyandannouncement, 2) M(disabled, 3)
KORIMBA_WIRE_ENUM(NotificationBehaviorType, notificationBehaviorType, KORIMBA_NOTIFICATION_BEHAVIOR_TYPE_MEMBERS)

#define KORIMBA_NOTIFICATION_SETTING_TYPE_MEMBERS(M)                                                \
    M(behavior, 0) M(priority, 1) M(ringtone, 2) M(minvolume, 3) M(vibrate, 4) M(displaymode, 5)    \
    M(turnonscreen, 6) M(unlockdevice, 7) M(escalateothersonaccept, 8) M(expiration, 9)             \
    M(cancomplete, 10) M(reminderinterval, 11)
KORIMBA_WIRE_ENUM(NotificationSettingType, notificationSettingType, KORIMBA_NOTIFICATION_SETTING_TYPE_MEMBERS)

#define KORIMBA_CATEGORY_ICON_ANIMATION_TYPE_MEMBERS(M) M(none, 0) M(wiggle, 1) M(swing, 2)
KORIMBA_WIRE_ENUM(CategoryIconAnimationType, categoryIconAnimationType, KORIMBA_CATEGORY_ICON_ANIMATION_TYPE_MEMBERS)

#define KORIMBA_MQTT_USER_SUBSCRIPTION_TYPE_MEMBERS(M) M(add, 0) M(remove, 1) M(clear, 2)
KORIMBA_WIRE_ENUM(MqttUserSubscriptionType, mqttUserSubscriptionType, KORIMBA_MQTT_USER_SUBSCRIPTION_TYPE_MEMBERS)

#define KORIMBA_NOTIFICATION_ACTIVE_STATE_MEMBERS(M) M(pending, 0) M(accepted, 1) M(undeliverable, 2) M(inactive, 3)
KORIMBA_WIRE_ENUM(NotificationActiveState, notificationActiveState, KORIMBA_NOTIFICATION_ACTIVE_STATE_MEMBERS)

// The built-in categories; a member's value is the category id. No member carries 4 or 5.
#define KORIMBA_NOTIFICATION_CATEGORY_TYPE_MEMBERS(M)                                               \
    M(allnotifications, 0) M(systemstatus, 1) M(databasedown, 2) M(natsserverdown, 3)               \
    M(consumerendpointdown, 6) M(unifiedconsumerdown, 7) M(toomanyerrors, 8) M(toomanywarnings, 9)  \
    M(patientalarms, 10) M(redalarms, 11) M(yellowalarms, 12) M(inopalarms, 13) M(nursecall, 14)    \
    M(labreport, 15) M(undelivered, 16) M(codealerts, 17) M(xtachyalarms, 18) M(codeblue, 19)       \
    M(codered, 20) M(codeyellow, 21) M(codeorange, 22) M(codepink, 23) M(codebrown, 24)             \
    M(codesilver, 25) M(codeblack, 26) M(codegreen, 27) M(systemtimedrift, 28)                      \
    M(publicannouncement, 29)
KORIMBA_WIRE_ENUM(NotificationCategoryType, notificationCategoryType, KORIMBA_NOTIFICATION_CATEGORY_TYPE_MEMBERS)

// The status the program posts for a notification (written only). Same members, positions
// and values as the history module's HistoryNotificationStatus.
#define KORIMBA_NOTIFICATION_STATUS_MEMBERS(M)                                                      \
    M(new_, 0) M(delayed, 1) M(sending, 2) M(undeliverable, 3) M(delivered, 4) M(viewed, 5)         \
    M(dismissed, 6) M(accepted, 7) M(silenced, 8) M(escalatedbyuser, 9) M(escalatednousers, 10)     \
    M(escalatednotdelivered, 11) M(escalatedtimed, 12) M(ended, 13) M(expired, 14) M(disabled, 15)  \
    M(completed, 16) M(reset, 17) M(reminder, 18)
KORIMBA_WIRE_ENUM(NotificationStatus, notificationStatus, KORIMBA_NOTIFICATION_STATUS_MEMBERS)

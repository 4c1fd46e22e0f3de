#pragma once

// Notification-service records of the user's subscriptions to roles at locations.
// The server's change messages name a subscription without its room level.

#include "api/wire/NotificationServiceEnums.h"
#include "api/wire/WireRecord.h"

#define KORIMBA_LOCATION_ROLE_SUBSCRIPTION_DATA_DTO_FIELDS(F) \
    F(Text, locationId)                                         \
    F(Text, roleId)                                             \
    F(OptBool, isRoomOrLowerLevel)
KORIMBA_WIRE_RECORD(LocationRoleSubscriptionDataDto, KORIMBA_LOCATION_ROLE_SUBSCRIPTION_DATA_DTO_FIELDS)

#define KORIMBA_SUBSCRIPTION_REQUEST_DTO_FIELDS(F) F(List<LocationRoleSubscriptionDataDto>, subscriptions)
KORIMBA_WIRE_WRITE_ONLY_RECORD(SubscriptionRequestDto, KORIMBA_SUBSCRIPTION_REQUEST_DTO_FIELDS)

// The payload of "api/user/<unique name>/subscription". For `clear` the list is unused.
#define KORIMBA_MQTT_USER_SUBSCRIPTION_DTO_FIELDS(F) \
    F(Enum<MqttUserSubscriptionType>, type)            \
    F(List<LocationRoleSubscriptionDataDto>, subscriptions)
KORIMBA_WIRE_RECORD(MqttUserSubscriptionDto, KORIMBA_MQTT_USER_SUBSCRIPTION_DTO_FIELDS)

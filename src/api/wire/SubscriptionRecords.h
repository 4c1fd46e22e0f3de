#pragma once

// Notification-service records of the user's subscriptions to roles at locations.

#include "api/wire/NotificationServiceEnums.h"
#include "api/wire/WireRecord.h"

#define KORIMBA_LOCATION_ROLE_SUBSCRIPTION_DATA_DTO_FIELDS(F) \
    F(Text, locationId)                                         \
    F(Text, roleId)                                             \
    F(Bool, isRoomOrLowerLevel)
KORIMBA_WIRE_RECORD(LocationRoleSubscriptionDataDto, KORIMBA_LOCATION_ROLE_SUBSCRIPTION_DATA_DTO_FIELDS)

#define KORIMBA_SUBSCRIPTION_REQUEST_DTO_FIELDS(F) F(List<LocationRoleSubscriptionDataDto>, subscriptions)
KORIMBA_WIRE_WRITE_ONLY_RECORD(SubscriptionRequestDto, KORIMBA_SUBSCRIPTION_REQUEST_DTO_FIELDS)

// The payload of "api/user/<unique name>/subscription". For `clear` the list is unused.
#define KORIMBA_MQTT_USER_SUBSCRIPTION_DTO_FIELDS(F) \
    F(Enum<MqttUserSubscriptionType>, type)            \
    F(List<LocationRoleSubscriptionDataDto>, subscriptions)
KORIMBA_WIRE_RECORD(MqttUserSubscriptionDto, KORIMBA_MQTT_USER_SUBSCRIPTION_DTO_FIELDS)

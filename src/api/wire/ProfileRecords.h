#pragma once

// Notification-service records of notification profiles and of the profiles a
// location implements.

#include "api/wire/WireRecord.h"

#define KORIMBA_NOTIFICATION_PROFILE_DESCRIPTION_DTO_FIELDS(F) \
    F(Text, id)                                                  \
    F(Text, name)
KORIMBA_WIRE_RECORD(NotificationProfileDescriptionDto, KORIMBA_NOTIFICATION_PROFILE_DESCRIPTION_DTO_FIELDS)

// `categorySettings`: one key per category id with settings of its own, each value a
// CategoryNodeSettingsDto object (CategoryRecords.h), read when a category is needed.
#define KORIMBA_NOTIFICATION_PROFILE_SETTINGS_DTO_FIELDS(F) \
    F(Text, id)                                               \
    F(Text, name)                                             \
    F(Int, numberOfEscalationLevels)                          \
    F(Object, categorySettings)                               \
    F(TextList, abstractRoles)
KORIMBA_WIRE_RECORD(NotificationProfileSettingsDto, KORIMBA_NOTIFICATION_PROFILE_SETTINGS_DTO_FIELDS)

#define KORIMBA_NOTIFICATION_PROFILE_UPDATE_REQUEST_DTO_FIELDS(F) F(Text, name)
KORIMBA_WIRE_WRITE_ONLY_RECORD(NotificationProfileUpdateRequestDto, KORIMBA_NOTIFICATION_PROFILE_UPDATE_REQUEST_DTO_FIELDS)

#define KORIMBA_ROLE_ASSIGN_REQUEST_DTO_FIELDS(F) \
    F(Text, role)                                   \
    F(Text, categoryId)                             \
    F(Int, escalationLevel)
KORIMBA_WIRE_WRITE_ONLY_RECORD(RoleAssignRequestDto, KORIMBA_ROLE_ASSIGN_REQUEST_DTO_FIELDS)

#define KORIMBA_PROFILE_IDS_REQUEST_FIELDS(F) F(TextList, profileIds)
KORIMBA_WIRE_WRITE_ONLY_RECORD(ExportNotificationProfilesRequestDto, KORIMBA_PROFILE_IDS_REQUEST_FIELDS)
KORIMBA_WIRE_WRITE_ONLY_RECORD(SpecificNotificationProfilesNameRequest, KORIMBA_PROFILE_IDS_REQUEST_FIELDS)

// `overwrite` is false on the first attempt, true once the user confirms replacing.
#define KORIMBA_IMPORT_NOTIFICATION_PROFILES_REQUEST_DTO_FIELDS(F) \
    F(Text, data)                                                    \
    F(Bool, overwrite)
KORIMBA_WIRE_WRITE_ONLY_RECORD(ImportNotificationProfilesRequestDto, KORIMBA_IMPORT_NOTIFICATION_PROFILES_REQUEST_DTO_FIELDS)

// `abstractRoleToRealRoleMapping`: for each abstract role, an array of the location's role ids.
#define KORIMBA_LOCATION_NOTIFICATION_ROLE_SETTING_DTO_FIELDS(F) \
    F(Text, locationId)                                            \
    F(Text, notificationProfileId)                                 \
    F(Object, abstractRoleToRealRoleMapping)
KORIMBA_WIRE_RECORD(LocationNotificationRoleSettingDto, KORIMBA_LOCATION_NOTIFICATION_ROLE_SETTING_DTO_FIELDS)

#define KORIMBA_LOCATION_NOTIFICATION_SETTING_DTO_FIELDS(F) \
    F(Text, locationId)                                       \
    F(Text, defaultProfileId)                                 \
    F(Bool, hidePersonalData)                                 \
    F(List<LocationNotificationRoleSettingDto>, profileDefinitions)
KORIMBA_WIRE_RECORD(LocationNotificationSettingDto, KORIMBA_LOCATION_NOTIFICATION_SETTING_DTO_FIELDS)

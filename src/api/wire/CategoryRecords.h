#pragma once

// Notification-service records of categories: the category tree, custom categories,
// a category's alert settings within a profile and a profile's per-category entries.

#include "api/wire/NotificationRecords.h"
#include "api/wire/NotificationServiceEnums.h"
#include "api/wire/WireRecord.h"

#define KORIMBA_CATEGORY_STRUCT_FIELDS(F) \
    F(Text, id)                             \
    F(OptText, name)
KORIMBA_WIRE_RECORD(CategoryStruct, KORIMBA_CATEGORY_STRUCT_FIELDS)

// Only the root's `value` is read; each value of `children` is a node object of the same
// shape, read with _$CategoryStructImmutableTreeNodeFromJson by whoever walks the tree.
#define KORIMBA_CATEGORY_STRUCT_IMMUTABLE_TREE_NODE_FIELDS(F) \
    F(Record<CategoryStruct>, value)                            \
    F(Object, children)
KORIMBA_WIRE_RECORD(CategoryStructImmutableTreeNode, KORIMBA_CATEGORY_STRUCT_IMMUTABLE_TREE_NODE_FIELDS)

#define KORIMBA_CUSTOM_NOTIFICATION_CATEGORY_DTO_FIELDS(F) \
    F(Text, id)                                              \
    F(Int, version)                                          \
    F(Text, name)                                            \
    F(Text, parentCategoryId)                                \
    F(Int, iconId)                                           \
    F(Text, iconColor)                                       \
    F(Enum<CategoryIconAnimationType>, animationType)
KORIMBA_WIRE_RECORD(CustomNotificationCategoryDto, KORIMBA_CUSTOM_NOTIFICATION_CATEGORY_DTO_FIELDS)

// `expiration` in minutes, `reminderInterval` in seconds.
#define KORIMBA_NOTIFICATION_CATEGORY_SETTINGS_FIELDS(F) \
    F(Record<MyNotificationAlertSettingsDto>, alertSettings) \
    F(Enum<NotificationBehaviorType>, behavior)              \
    F(Bool, escalateOthersOnAccept)                          \
    F(Int, expiration)                                       \
    F(Bool, canComplete)                                     \
    F(Int, reminderInterval)
KORIMBA_WIRE_RECORD(NotificationCategorySettingsResponseDto, KORIMBA_NOTIFICATION_CATEGORY_SETTINGS_FIELDS)
KORIMBA_WIRE_WRITE_ONLY_RECORD(NotificationCategorySettingsUpdateDto, KORIMBA_NOTIFICATION_CATEGORY_SETTINGS_FIELDS)

// `value` is text by setting type: a member name of NotificationBehaviorType or
// NotificationDisplayMode (compared lower-cased), a decimal number, or "true"/"false".
#define KORIMBA_NOTIFICATION_ALERT_SETTING_FIELDS(F) \
    F(Enum<NotificationSettingType>, settingType)      \
    F(Text, value)
KORIMBA_WIRE_RECORD(NotificationAlertSetting, KORIMBA_NOTIFICATION_ALERT_SETTING_FIELDS)

// `delayInSeconds` -1 takes the parent category's delay; `rolesMatchParent` true or absent takes its roles.
#define KORIMBA_ESCALATION_LEVEL_SETTINGS_DTO_FIELDS(F) \
    F(Int, level)                                         \
    F(Int, delayInSeconds)                                \
    F(TextList, abstractRoleIds)                          \
    F(OptBool, rolesMatchParent)
KORIMBA_WIRE_RECORD(EscalationLevelSettingsDto, KORIMBA_ESCALATION_LEVEL_SETTINGS_DTO_FIELDS)

#define KORIMBA_CATEGORY_NODE_SETTINGS_DTO_FIELDS(F) \
    F(Text, categoryId)                                \
    F(List<NotificationAlertSetting>, settings)        \
    F(List<EscalationLevelSettingsDto>, escalationLevels)
KORIMBA_WIRE_RECORD(CategoryNodeSettingsDto, KORIMBA_CATEGORY_NODE_SETTINGS_DTO_FIELDS)

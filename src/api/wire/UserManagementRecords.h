#pragma once

// User-management records: sign-in, token refresh and log-off, the user's own display
// setting and the administrators' session limits.
//
// Passwords and tokens are SecretText: the wire JSON carries them, the text form
// (toString, the only form that may reach a log) shows "***".

#include "api/wire/WireRecord.h"

#define KORIMBA_AUTH_REQUEST_DTO_FIELDS(F) \
    F(Text, username)                        \
    F(SecretText, password)                  \
    F(Text, deviceId)
KORIMBA_WIRE_WRITE_ONLY_RECORD(AuthRequestDto, KORIMBA_AUTH_REQUEST_DTO_FIELDS)

#define KORIMBA_USER_SETTING_DTO_FIELDS(F) F(Bool, isRelativeTime)
KORIMBA_WIRE_RECORD(UserSettingDto, KORIMBA_USER_SETTING_DTO_FIELDS)

// `accessToken` is a JSON Web Token whose claim "unique_name" names the user.
#define KORIMBA_AUTH_RESULT_DTO_FIELDS(F) \
    F(SecretText, refreshToken)             \
    F(SecretText, accessToken)              \
    F(Text, username)                       \
    F(Text, displayName)                    \
    F(Record<UserSettingDto>, settings)
KORIMBA_WIRE_RECORD(AuthResultDto, KORIMBA_AUTH_RESULT_DTO_FIELDS)

#define KORIMBA_USER_SETTING_UPDATE_DTO_FIELDS(F) F(Bool, isRelativeTime)
KORIMBA_WIRE_WRITE_ONLY_RECORD(UserSettingUpdateDto, KORIMBA_USER_SETTING_UPDATE_DTO_FIELDS)

#define KORIMBA_REFRESH_TOKEN_REQUEST_DTO_FIELDS(F) \
    F(SecretText, refreshToken)                       \
    F(Text, username)
KORIMBA_WIRE_WRITE_ONLY_RECORD(RefreshTokenRequestDto, KORIMBA_REFRESH_TOKEN_REQUEST_DTO_FIELDS)

#define KORIMBA_LOG_OFF_REQUEST_DTO_FIELDS(F) \
    F(SecretText, refreshToken)                 \
    F(Text, username)
KORIMBA_WIRE_WRITE_ONLY_RECORD(LogOffRequestDto, KORIMBA_LOG_OFF_REQUEST_DTO_FIELDS)

#define KORIMBA_REFRESH_TOKEN_RESULT_DTO_FIELDS(F) \
    F(SecretText, refreshToken)                      \
    F(SecretText, accessToken)
KORIMBA_WIRE_RECORD(RefreshTokenResultDto, KORIMBA_REFRESH_TOKEN_RESULT_DTO_FIELDS)

// `maxSessionDuration` in hours; at `maxUserSessionCount` the server ends the oldest session.
#define KORIMBA_USER_MANAGEMENT_SETTINGS_DTO_FIELDS(F) \
    F(Int, maxSessionDuration)                           \
    F(Int, maxUserSessionCount)
KORIMBA_WIRE_RECORD(UserManagementSettingsDto, KORIMBA_USER_MANAGEMENT_SETTINGS_DTO_FIELDS)

/*
 * Declares the awaitable calls for the session and for settings. A session runs from login through
 * any number of refreshAccessToken calls to logout; the class keeps no tokens between them, so the
 * caller carries them.
 */
#pragma once

#include "api/clients/UserManagementApi.h"
#include "api/rest/ApiClientBase.h"

#include <QCoroTask>
#include <QString>

using UserManagementApiClientFactory = ApiClientFactory<UserManagementApi>;

// The user-management client: sign-in and log-off, the token refresh and the
// settings. 8 s time limit.
class UserManagementApiClient : public ApiClientBase<UserManagementApi>
{
public:
    QCoro::Task<RestResponse<AuthResultDto>> login(const QString &username, const QString &password,
                                                   const QString &deviceId);
    // The answer's body is not read.
    QCoro::Task<RestResponse<RefreshTokenResultDto>> logout(const QString &refreshToken, const QString &username);
    // The token comes first and the user name second, as in logout, whereas login begins with the
    // user name.
    QCoro::Task<RestResponse<RefreshTokenResultDto>> refreshAccessToken(const QString &refreshToken,
                                                                        const QString &username);
    QCoro::Task<RestResponse<UserManagementSettingsDto>> getUserManagementSettings();
    QCoro::Task<RestResponse<void>> updateUserManagementSettings(const UserManagementSettingsDto &settings);
    QCoro::Task<RestResponse<void>> updateUserSettings(const UserSettingUpdateDto &settings);
};

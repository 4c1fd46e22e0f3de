/*
 * Builds the session and settings requests and sends them through guardedApiCall. Text is
 * converted from QString to UTF-8 std::string before the guard is entered, and the finished record
 * is copied into the lambda. Nothing is stored here: tokens go back to the caller, who has to pass
 * the refresh token in again for a refresh or a log-off.
 */
#include "api/clients/UserManagementApiClient.h"

using Api = UserManagementApi;

QCoro::Task<RestResponse<AuthResultDto>> UserManagementApiClient::login(const QString &username,
                                                                        const QString &password,
                                                                        const QString &deviceId)
{
    // The three values are all strings, so naming the fields guards against mixing them up when
    // the record is filled.
    const AuthRequestDto request{
        .username = username.toStdString(), .password = password.toStdString(), .deviceId = deviceId.toStdString()};
    return guardedApiCall(_api, [request](Api &api) { return Api::authLoginPost(api, request); });
}

QCoro::Task<RestResponse<RefreshTokenResultDto>> UserManagementApiClient::logout(const QString &refreshToken,
                                                                                 const QString &username)
{
    // Holds the same two values as the refresh request below, but is a type of its own, so the two
    // operations cannot be handed each other's body.
    const LogOffRequestDto request{.refreshToken = refreshToken.toStdString(), .username = username.toStdString()};
    return guardedApiCall(_api, [request](Api &api) { return Api::authLogoffPost(api, request); });
}

QCoro::Task<RestResponse<RefreshTokenResultDto>> UserManagementApiClient::refreshAccessToken(
    const QString &refreshToken, const QString &username)
{
    const RefreshTokenRequestDto request{.refreshToken = refreshToken.toStdString(),
                                         .username = username.toStdString()};
    // Has to stay on authRefreshPost, because the authenticator tells the refresh request apart by
    // that operation's name.
    return guardedApiCall(_api, [request](Api &api) { return Api::authRefreshPost(api, request); });
}

QCoro::Task<RestResponse<UserManagementSettingsDto>> UserManagementApiClient::getUserManagementSettings()
{
    return guardedApiCall(_api, [](Api &api) { return Api::authSettingsGet(api); });
}

QCoro::Task<RestResponse<void>> UserManagementApiClient::updateUserManagementSettings(
    const UserManagementSettingsDto &settings)
{
    // Sends the record as given; a caller changing one field starts from what
    // getUserManagementSettings answered and passes it back.
    return guardedApiCall(_api, [settings](Api &api) { return Api::authSettingsPut(api, settings); });
}

QCoro::Task<RestResponse<void>> UserManagementApiClient::updateUserSettings(const UserSettingUpdateDto &settings)
{
    // Goes to /user/settings with an update record, not to the /auth/settings used above.
    return guardedApiCall(_api, [settings](Api &api) { return Api::userSettingsPut(api, settings); });
}

/*
 * Describes the HTTP operations for sessions and user settings as compile-time constants, and
 * builds the service object they are called with. Paths under /auth cover the session and the
 * service's settings, while /user/settings takes a user's own setting. The refresh operation is
 * tied to its name by a compile-time check at the end.
 */
#pragma once

#include "api/rest/RestOperation.h"
#include "api/rest/RestServiceApi.h"
#include "api/wire/UserManagementRecords.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <vector>

// The user-management service's service object: sign-in, log-off, token refresh and settings.
class UserManagementApi : public RestServiceApi
{
public:
    using RestServiceApi::RestServiceApi;

    static constexpr std::chrono::seconds timeLimit{8};
    static constexpr bool monitorResponses = true;
    static constexpr bool hasAuthenticator = true;

    static std::shared_ptr<UserManagementApi> create(std::shared_ptr<RestAuthenticator> authenticator, QUrl baseUrl,
                                    QList<std::shared_ptr<RestInterceptor>> interceptors)
    {
        return _make<UserManagementApi>(std::move(authenticator), std::move(baseUrl), std::move(interceptors));
    }

    static constexpr RestOperation<AuthResultDto, AuthRequestDto> authLoginPost{"POST", "/auth/login"};
    // The log-off answer is declared as a refresh result; nobody reads it.
    static constexpr RestOperation<RefreshTokenResultDto, LogOffRequestDto> authLogoffPost{"POST", "/auth/logoff"};
    // Renaming this constant touches more than its callers: the authenticator looks for the name,
    // and the static_assert below stops the build if name() no longer gives it.
    static constexpr RestOperation<RefreshTokenResultDto, RefreshTokenRequestDto> authRefreshPost{"POST",
                                                                                                  "/auth/refresh"};
    static constexpr RestOperation<UserManagementSettingsDto> authSettingsGet{"GET", "/auth/settings"};
    // Sends the record type that authSettingsGet answers, so the two must change together.
    static constexpr RestOperation<void, UserManagementSettingsDto> authSettingsPut{"PUT", "/auth/settings"};
    static constexpr RestOperation<void, UserSettingUpdateDto> userSettingsPut{"PUT", "/user/settings"};
};

// The authenticator recognises the refresh request by this name.
static_assert(UserManagementApi::authRefreshPost.name() == "authRefreshPost");

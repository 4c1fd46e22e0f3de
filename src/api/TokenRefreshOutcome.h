#pragma once

#include <QString>
#include <optional>

// What one refresh of the access token came to.
struct TokenRefreshOutcome
{
    // The new access token; none when the refresh failed.
    std::optional<QString> accessToken;
    // Set when the refresh failed for a reason other than a refusal (the
    // server in trouble, no answer, an answer that cannot be used): the
    // status and error that a refused request answers with in place of its
    // 401, so that its caller sees a passing failure and may try again. A
    // refusal ends the sign-in, and the 401 stands.
    int failedStatus = 0;
    std::optional<QString> failedError;

    static TokenRefreshOutcome token(QString accessToken) { return {std::move(accessToken), 0, std::nullopt}; }
    static TokenRefreshOutcome refused() { return {}; }
    static TokenRefreshOutcome failed(int statusCode, std::optional<QString> error)
    {
        return {std::nullopt, statusCode, std::move(error)};
    }
};

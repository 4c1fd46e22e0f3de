#pragma once

#include "core/Outcome.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <utility>

// The token source of server access. Server access knows the session's
// token store only through this interface; the authentication manager
// implements it. A failure of the store is a failed Outcome, never an
// exception.
class AbstractTokenSecureMgr
{
public:
    // The stored refresh token (or none) and the signed-in user's unique
    // name (or none).
    using RefreshTokenAndUsername = std::pair<std::optional<QString>, std::optional<QString>>;

    virtual ~AbstractTokenSecureMgr() = default;

    // The access token stored now, or none.
    virtual QCoro::Task<Outcome<std::optional<QString>>> getCurrentAccessToken() = 0;

    virtual QCoro::Task<Outcome<RefreshTokenAndUsername>> getCurrentRefreshTokenAndUsername() = 0;

    // Stores the refresh token, then the access token, before it completes;
    // the next getCurrentAccessToken answers the new access token.
    virtual QCoro::Task<Outcome<>> saveNewAccessTokens(QString refreshToken, QString accessToken) = 0;
};

#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <utility>

// The token source of server access; the authentication manager implements
// it. Server access knows the token store only through this interface.
class AbstractTokenSecureMgr
{
public:
    virtual ~AbstractTokenSecureMgr() = default;

    // The access token stored now, or none.
    virtual QCoro::Task<std::optional<QString>> getCurrentAccessToken() = 0;
    // The stored refresh token and the signed-in user's unique name, each or none.
    virtual QCoro::Task<std::pair<std::optional<QString>, std::optional<QString>>> getCurrentRefreshTokenAndUsername() = 0;
    // Stores both (the refresh token first) before it completes.
    virtual QCoro::Task<void> saveNewAccessTokens(QString refreshToken, QString accessToken) = 0;
};

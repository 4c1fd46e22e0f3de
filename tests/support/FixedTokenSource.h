#pragma once

#include "api/AbstractTokenSecureMgr.h"

#include <QString>
#include <optional>

namespace testsupport {

// A token source that always answers the same access token (none: no session)
// and no refresh token, and accepts every save.
class FixedTokenSource : public AbstractTokenSecureMgr
{
public:
    explicit FixedTokenSource(std::optional<QString> accessToken = std::nullopt);

    QCoro::Task<Outcome<std::optional<QString>>> getCurrentAccessToken() override;
    QCoro::Task<Outcome<RefreshTokenAndUsername>> getCurrentRefreshTokenAndUsername() override;
    QCoro::Task<Outcome<>> saveNewAccessTokens(QString, QString) override;

private:
    std::optional<QString> _accessToken;
};

} // namespace testsupport

/*
 * Answers each token request at once from the value given at construction. Saved tokens are
 * discarded, so a later read still returns that first value.
 */
#include "support/FixedTokenSource.h"

#include <utility>

namespace testsupport {

FixedTokenSource::FixedTokenSource(std::optional<QString> accessToken) : _accessToken(std::move(accessToken)) {}

QCoro::Task<Outcome<std::optional<QString>>> FixedTokenSource::getCurrentAccessToken()
{
    const std::optional<QString> token = _accessToken;
    // Having no token is still a success, holding an empty optional, not a failure.
    co_return Outcome<std::optional<QString>>::success(token);
}

QCoro::Task<Outcome<FixedTokenSource::RefreshTokenAndUsername>> FixedTokenSource::getCurrentRefreshTokenAndUsername()
{
    co_return Outcome<RefreshTokenAndUsername>::success({});
}

QCoro::Task<Outcome<>> FixedTokenSource::saveNewAccessTokens(QString, QString)
{
    co_return Outcome<>::success();
}

} // namespace testsupport

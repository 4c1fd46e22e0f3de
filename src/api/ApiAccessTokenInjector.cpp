/*
 * Reads the token store anew for each request that passes through, so a token saved between two
 * requests reaches the second, and hands a copy of the request with the rewritten header down the
 * chain.
 */
#include "api/ApiAccessTokenInjector.h"

#include "api/AbstractTokenSecureMgr.h"

ApiAccessTokenInjector::ApiAccessTokenInjector(std::shared_ptr<AbstractTokenSecureMgr> tokenMgr)
    : _tokenMgr(std::move(tokenMgr))
{
}

QCoro::Task<RestOutcome<std::any>> ApiAccessTokenInjector::intercept(RestChain chain)
{
    // The injector may be dropped while the token is read; keep what is needed.
    const std::shared_ptr<AbstractTokenSecureMgr> tokenMgr = _tokenMgr;
    RestRequest request = chain.request();
    const Outcome<std::optional<QString>> token = co_await tokenMgr->getCurrentAccessToken();
    if (!token.ok())
        co_return RestFailure::other(QStringLiteral("Could not read the access token: ") + *token.error());
    // An empty stored token counts as none, so a bare "Bearer " is not sent.
    if (token.value() && !token.value()->isEmpty())
        request.headers.set("authorization", "Bearer " + token.value()->toUtf8());
    else
        request.headers.remove("authorization");
    co_return co_await chain.proceed(std::move(request));
}

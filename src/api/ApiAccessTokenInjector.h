#pragma once

#include "api/rest/RestInterceptor.h"

#include <memory>

class AbstractTokenSecureMgr;

// Puts the signed-in user's access token on every request of every service as
// "authorization: Bearer <token>". One instance serves all nine request
// chains. With no token stored the header is left out.
class ApiAccessTokenInjector : public RestInterceptor
{
public:
    explicit ApiAccessTokenInjector(std::shared_ptr<AbstractTokenSecureMgr> tokenMgr);

    // A failure to read the token ends the request as a failure, which the
    // guard answers with 503.
    QCoro::Task<RestOutcome<std::any>> intercept(RestChain chain) override;

private:
    std::shared_ptr<AbstractTokenSecureMgr> _tokenMgr;
};

#pragma once

#include "api/rest/RestChain.h"

// A request interceptor of the REST runtime: it sees each request on its way
// in, hands it on through the chain and returns what comes back (or its own
// response). Interceptors run in their list order, outermost first.
class RestInterceptor
{
public:
    virtual ~RestInterceptor() = default;

    virtual QCoro::Task<RestOutcome<std::any>> intercept(RestChain chain) = 0;
};

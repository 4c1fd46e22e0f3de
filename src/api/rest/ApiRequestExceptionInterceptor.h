#pragma once

#include "api/rest/RestInterceptor.h"

#include <chrono>

// Bounds everything behind it in the chain (authentication, token refresh,
// retry, response conversion, the HTTP call) by the service's time limit and
// turns failures into responses: 408 "Request timed out" when the limit
// passes, 499 with the failure's text for a transport or conversion failure.
// A request that ran out of time is cancelled: its exchange is removed and
// nothing more of it is sent.
class ApiRequestExceptionInterceptor : public RestInterceptor
{
public:
    ApiRequestExceptionInterceptor(std::chrono::milliseconds timeout, bool monitorResponses)
        : _timeout(timeout), _monitorResponses(monitorResponses)
    {
    }

    std::chrono::milliseconds timeout() const { return _timeout; }
    bool monitorResponses() const { return _monitorResponses; }

    QCoro::Task<RestOutcome<std::any>> intercept(RestChain chain) override;

private:
    const std::chrono::milliseconds _timeout;
    const bool _monitorResponses;
};

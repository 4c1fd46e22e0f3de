#pragma once

#include "api/rest/RestOutcome.h"
#include "api/rest/RestRequest.h"

#include <QCoroTask>

#include <any>
#include <functional>

// What an interceptor is handed: the request as it reached it, and the rest
// of the chain behind it.
class RestChain
{
public:
    using Next = std::function<QCoro::Task<RestOutcome<std::any>>(RestRequest)>;

    RestChain(RestRequest request, Next next) : _request(std::move(request)), _next(std::move(next)) {}

    const RestRequest &request() const { return _request; }

    // Runs the rest of the chain with this request. Starts at once; the task
    // may be dropped, the rest then runs on and its outcome is lost.
    QCoro::Task<RestOutcome<std::any>> proceed(RestRequest request) const { return _next(std::move(request)); }

private:
    RestRequest _request;
    Next _next;
};

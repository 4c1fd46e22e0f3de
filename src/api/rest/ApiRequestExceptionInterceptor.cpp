#include "api/rest/ApiRequestExceptionInterceptor.h"

#include "api/rest/ApiResponseMonitor.h"
#include "api/rest/RequestTimeLimit.h"

QCoro::Task<RestOutcome<std::any>> ApiRequestExceptionInterceptor::intercept(RestChain chain)
{
    // Members are read before the first suspension: the interceptor may be
    // gone when a late outcome arrives.
    const auto timeout = _timeout;
    const bool monitor = _monitorResponses;
    const RestRequest request = chain.request();

    // A request given up is ended for good: were it left running, it would
    // hold its connection and be sent after its caller was told it failed.
    RestRequest bounded = request;
    bounded.cancellation = std::make_shared<RestCancellation>();
    const auto cancellation = bounded.cancellation;
    cancellation->setDeadline(RestCancellation::Clock::now() + timeout);
    std::optional<RestOutcome<std::any>> outcome =
        co_await RequestTimeLimit::await(chain.proceed(std::move(bounded)), timeout);

    RestResponse<std::any> response;
    // An exchange not started because its time was up ends as a time-out too.
    if (!outcome || (!outcome->isResponse() && cancellation->timeIsUp())) {
        cancellation->cancel();
        response = RestResponse<std::any>::synthetic(408, QStringLiteral("Request timed out"));
    } else if (outcome->isResponse()) {
        co_return std::move(*outcome);
    } else if (outcome->failure().kind == RestFailure::Kind::refused) {
        // Never sent, and no use trying again: status 0, as for any other
        // request the program declines, with the reason for the user.
        co_return RestResponse<std::any>::synthetic(0, outcome->failure().message);
    } else {
        response = RestResponse<std::any>::synthetic(499, outcome->failure().message);
    }
    if (monitor)
        ApiResponseMonitor::instance().observeResponse(response, request);
    co_return response;
}

/*
 * Passes the first answer and its request to the shared monitor and completes with an empty
 * decision, so that answer stands.
 */
#include "api/rest/MonitorOnlyAuthenticator.h"

#include "api/rest/ApiResponseMonitor.h"

QCoro::Task<RestAuthenticator::Decision> MonitorOnlyAuthenticator::authenticate(RestRequest request,
                                                                                const RestResponse<std::any> &response)
{
    ApiResponseMonitor::instance().observeResponse(response, request);
    co_return std::nullopt;
}

#include "api/ApiAuthenticator.h"

#include "api/rest/ApiResponseMonitor.h"
#include "core/Logger.h"

ApiAuthenticator::ApiAuthenticator(std::shared_ptr<Logger> logger, TokenRefresh refresh)
    : _logger(std::move(logger)), _refresh(std::move(refresh))
{
}

QCoro::Task<RestAuthenticator::Decision> ApiAuthenticator::authenticate(RestRequest request,
                                                                       const RestResponse<std::any> &response)
{
    ApiResponseMonitor::instance().observeResponse(response, request);
    if (response.statusCode() != 401)
        co_return std::nullopt;
    if (request.headers.contains("Token-Refresh")) {
        _logger->log(QStringLiteral("Tried and failed to refresh access token"), {}, AppLogLevel::warning);
        co_return std::nullopt;
    }
    // Its 401 ends the sign-in inside the refresh itself.
    if (request.operation == refreshOperation())
        co_return std::nullopt;

    const TokenRefreshOutcome refreshed = co_await _refresh();
    if (!refreshed.accessToken) {
        // A server in trouble is not a refusal: the caller's own retry rules
        // must see it as what it is.
        if (refreshed.failedStatus != 0)
            co_return RestResponse<std::any>::synthetic(refreshed.failedStatus, refreshed.failedError);
        co_return std::nullopt;
    }
    RestRequest retry = std::move(request);
    retry.headers.set("authorization", "Bearer " + refreshed.accessToken->toUtf8());
    retry.headers.set("Token-Refresh", "1");
    co_return retry;
}

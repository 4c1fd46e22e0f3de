#include "api/ApiAuthenticator.h"

#include "api/rest/ApiResponseMonitor.h"
#include "core/Logger.h"

ApiAuthenticator::ApiAuthenticator(std::shared_ptr<Logger> logger, TokenRefresh refresh)
    : _logger(std::move(logger)), _refresh(std::move(refresh))
{
}

QCoro::Task<std::optional<RestRequest>> ApiAuthenticator::authenticate(RestRequest request,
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

    const std::optional<QString> token = co_await _refresh();
    if (!token)
        co_return std::nullopt;
    RestRequest retry = std::move(request);
    retry.headers.set("authorization", "Bearer " + token->toUtf8());
    retry.headers.set("Token-Refresh", "1");
    co_return retry;
}

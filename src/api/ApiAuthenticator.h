#pragma once

#include "api/TokenRefreshOutcome.h"
#include "api/rest/RestAuthenticator.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Logger;

// The authenticator of every service but logging: hands each first answer to
// the response monitor and, for a 401, asks for one retry with a fresh
// access token. A request is refreshed at most once, and the refresh request
// itself never. When the refresh fails without being refused, the request
// answers with that failure in place of its 401.
class ApiAuthenticator : public RestAuthenticator
{
public:
    using TokenRefresh = std::function<QCoro::Task<TokenRefreshOutcome>()>;

    ApiAuthenticator(std::shared_ptr<Logger> logger, TokenRefresh refresh);

    QCoro::Task<Decision> authenticate(RestRequest request, const RestResponse<std::any> &response) override;

    // The operation name of the refresh request.
    static QString refreshOperation() { return QStringLiteral("authRefreshPost"); }

private:
    std::shared_ptr<Logger> _logger;
    TokenRefresh _refresh;
};

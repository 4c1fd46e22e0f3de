#pragma once

#include "api/rest/RestAuthenticator.h"

#include <memory>

class Logger;

// The authenticator of every service but logging: hands each first answer to
// the response monitor and, for a 401, asks for one retry with a fresh
// access token. A request is refreshed at most once, and the refresh request
// itself never.
class ApiAuthenticator : public RestAuthenticator
{
public:
    explicit ApiAuthenticator(std::shared_ptr<Logger> logger);

    QCoro::Task<std::optional<RestRequest>> authenticate(RestRequest request,
                                                        const RestResponse<std::any> &response) override;

    // The operation name of the refresh request.
    static QString refreshOperation() { return QStringLiteral("authRefreshPost"); }

private:
    std::shared_ptr<Logger> _logger;
};

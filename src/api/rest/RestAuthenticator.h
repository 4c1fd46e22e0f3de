#pragma once

#include "api/rest/RestRequest.h"
#include "api/rest/RestResponse.h"

#include <QCoroTask>

#include <any>
#include <optional>

// The authenticator hook of the REST runtime. It is handed the first answer
// to each request (already converted) with the request as it was sent, once,
// and decides: a request to send once more, an answer that takes the first
// one's place, or neither. A returned request goes through the response
// conversion and the HTTP call only; its answer reaches the caller without a
// second authentication.
class RestAuthenticator
{
public:
    struct Decision
    {
        Decision() = default;
        Decision(std::nullopt_t) {}
        Decision(RestRequest request) : retry(std::move(request)) {}
        Decision(RestResponse<std::any> response) : answer(std::move(response)) {}

        std::optional<RestRequest> retry;
        std::optional<RestResponse<std::any>> answer;
    };

    virtual ~RestAuthenticator() = default;

    // `response` stays valid until the returned task completes.
    virtual QCoro::Task<Decision> authenticate(RestRequest request, const RestResponse<std::any> &response) = 0;
};

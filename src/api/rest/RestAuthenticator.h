#pragma once

#include "api/rest/RestRequest.h"
#include "api/rest/RestResponse.h"

#include <QCoroTask>

#include <any>
#include <optional>

// The authenticator hook of the REST runtime. It is handed the first answer
// to each request (already converted) with the request as it was sent, once,
// and returns a request to send once more, or none. A returned request goes
// through the response conversion and the HTTP call only; its answer reaches
// the caller without a second authentication.
class RestAuthenticator
{
public:
    virtual ~RestAuthenticator() = default;

    // `response` stays valid until the returned task completes.
    virtual QCoro::Task<std::optional<RestRequest>> authenticate(RestRequest request,
                                                                const RestResponse<std::any> &response) = 0;
};

#pragma once

#include "api/rest/RestAuthenticator.h"

// The authenticator the client factories use until the API manager installs
// its own: it hands every first answer to ApiResponseMonitor and never asks
// for a retry.
class MonitorOnlyAuthenticator : public RestAuthenticator
{
public:
    QCoro::Task<Decision> authenticate(RestRequest request, const RestResponse<std::any> &response) override;
};

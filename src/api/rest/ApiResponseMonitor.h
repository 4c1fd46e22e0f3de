#pragma once

#include "api/rest/RestRequest.h"
#include "api/rest/RestResponse.h"

#include <any>

// Logs failed answers, graded by status. The authenticator hands it the first
// answer to every request of the services that have one; the exception
// interceptor its own 408 and 499 responses.
class ApiResponseMonitor
{
public:
    static ApiResponseMonitor &instance();

    void observeResponse(const RestResponse<std::any> &response, const RestRequest &request) const;

private:
    ApiResponseMonitor() = default;
    static ApiResponseMonitor _internal() { return ApiResponseMonitor(); }
};

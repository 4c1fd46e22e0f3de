#pragma once

#include "api/clients/LoggingApi.h"
#include "api/rest/ApiClientBase.h"

#include <QCoroTask>

#include <vector>

using LoggingApiClientFactory = ApiClientFactory<LoggingApi>;

// The logging service's client. Every answer reaches the caller unchanged
// (no token refresh, no retry); its failures go to the console only, never
// back into the logger that would upload them again. 10 s time limit.
class LoggingApiClient : public ApiClientBase<LoggingApi>
{
public:
    QCoro::Task<RestResponse<void>> saveLogs(const std::vector<TelemetryLogDto> &logs);
};

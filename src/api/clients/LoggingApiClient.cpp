/*
 * Hands a copy of the log batch to the save operation as its body.
 */
#include "api/clients/LoggingApiClient.h"

using Api = LoggingApi;

QCoro::Task<RestResponse<void>> LoggingApiClient::saveLogs(const std::vector<TelemetryLogDto> &logs)
{
    return guardedApiCall(
        _api, [logs](Api &api) { return Api::loggingSaveLogsPost(api, logs); }, FailureLog::console);
}

#pragma once

#include "api/rest/RestOperation.h"
#include "api/rest/RestServiceApi.h"
#include "api/wire/LoggingRecords.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <vector>

// The logging service's service object. It has no authenticator: its answers, a 401 included,
// go to the caller unchanged, and its failures are never logged.
class LoggingApi : public RestServiceApi
{
public:
    using RestServiceApi::RestServiceApi;

    static constexpr std::chrono::seconds timeLimit{10};
    static constexpr bool monitorResponses = false;
    // Its operations answer nothing but a status.
    static constexpr qint64 largestAnswer = 1024 * 1024;
    static constexpr bool hasAuthenticator = false;

    static std::shared_ptr<LoggingApi> create(QUrl baseUrl, QList<std::shared_ptr<RestInterceptor>> interceptors)
    {
        return _make<LoggingApi>(nullptr, std::move(baseUrl), std::move(interceptors));
    }

    // The body is a JSON array of log records.
    static constexpr RestOperation<void, std::vector<TelemetryLogDto>> loggingSaveLogsPost{"POST",
                                                                                          "/logging/save-logs"};
};

/*
 * Grades a failed answer by its status into silence, a warning or an error entry, keeping no state
 * between calls.
 */
#include "api/rest/ApiResponseMonitor.h"

#include "core/Logger.h"

ApiResponseMonitor &ApiResponseMonitor::instance()
{
    // The private constructor's result is built in place, once, on the first call.
    static ApiResponseMonitor monitor = _internal();
    return monitor;
}

void ApiResponseMonitor::observeResponse(const RestResponse<std::any> &response, const RestRequest &request) const
{
    const int status = response.statusCode();
    // A synthetic status 0 also ends here, as do 401 and 403, so none of them is logged.
    if (status < 400 || status == 401 || status == 403)
        return;
    const QString endpoint = request.url().toString(QUrl::FullyEncoded);
    const QString statusCode = QString::number(status);
    const QString error = response.error().value_or(QString());
    Logger &logger = Logger::instance();
    switch (status) {
    case 400:
        logger.logError(error, QStringLiteral("Bad request: {endpoint}. Request: {request}"),
                        {endpoint, request.toString()}, std::nullopt, AppLogLevel::error);
        return;
    case 404:
    case 409:
    case 499:
        // The warnings name the endpoint and the status but leave out the answer's error text.
        logger.log(QStringLiteral("Api {endpoint} failed with status code: {statusCode}"), {endpoint, statusCode},
                   AppLogLevel::warning);
        return;
    case 408:
    case 502:
    case 503:
    case 504:
        logger.log(QStringLiteral("Unable to connect: {endpoint} {statusCode}"), {endpoint, statusCode},
                   AppLogLevel::warning);
        return;
    // Statuses without a case of their own, such as 422 or 500, are logged as errors with their
    // text.
    default:
        logger.logError(error, QStringLiteral("Api {endpoint} failed with status code: {statusCode}"),
                        {endpoint, statusCode}, std::nullopt, AppLogLevel::error);
        return;
    }
}

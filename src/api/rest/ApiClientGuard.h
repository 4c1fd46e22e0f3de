#pragma once

#include "api/rest/RestOutcome.h"
#include "api/rest/RestResponse.h"

#include <QCoroTask>

#include <memory>
#include <type_traits>

// Wraps every method of the service clients: no failure leaves a client as
// anything but a response with a status. A client without service object, a
// disposed one and any failure left over from the chain answer 503 with a
// text beginning "Service unavailable: " (in the answer text; no error).
class ApiClientGuard
{
public:
    // Where a failure of the call is reported: the logger, or the console
    // only (the logging service's own client, whose failures must not be
    // uploaded through itself again).
    enum class FailureLog { logger, console };

    template <class Api, class Call>
    using GuardedResult = typename std::invoke_result_t<Call &, Api &>::value_type::ResultType;

    // `call` performs one operation on the service object and returns its
    // task; it is run at once, on `api` as it is now.
    template <class Api, class Call>
    static QCoro::Task<RestResponse<GuardedResult<Api, Call>>> guardedApiCall(std::shared_ptr<Api> api, Call call,
                                                                             FailureLog failureLog = FailureLog::logger)
    {
        using T = GuardedResult<Api, Call>;
        if (!api)
            co_return RestResponse<T>::unavailable(notInitializedText());
        RestOutcome<T> outcome = co_await call(*api);
        if (outcome.isResponse())
            co_return std::move(outcome.response());
        co_return RestResponse<T>::unavailable(_failureText(outcome.failure(), failureLog));
    }

    static QString notInitializedText() { return QStringLiteral("Service unavailable: API client not initialized"); }
    static QString disposedText() { return QStringLiteral("Service unavailable: API client disposed"); }

private:
    // The 503 text for a failure; reports it unless it is a disposed client.
    static QString _failureText(const RestFailure &failure, FailureLog failureLog);
};

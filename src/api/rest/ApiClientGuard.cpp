/*
 * Gives the text of a 503 answer: the fixed disposed text, unlogged, for a state failure, else the
 * failure's message after logging it.
 */
#include "api/rest/ApiClientGuard.h"

#include "core/Logger.h"

QString ApiClientGuard::_failureText(const RestFailure &failure, FailureLog failureLog)
{
    if (failure.kind == RestFailure::Kind::state)
        return disposedText();
    if (failureLog == FailureLog::console)
        Logger::logInternal(failure.message, AppLogLevel::error);
    else
        Logger::instance().logError(failure.message, std::nullopt, {}, std::nullopt, AppLogLevel::error);
    return QStringLiteral("Service unavailable: ") + failure.message;
}

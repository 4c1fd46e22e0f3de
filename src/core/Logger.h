#pragma once

#include "core/AppLogLevel.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The logging interface. Messages are templates with named placeholders in
// braces ("Api {endpoint} failed with status code: {statusCode}") and their
// arguments in placeholder order. Implementations return at once and never
// throw; they must never be handed a token, password or request body.
class Logger
{
public:
    // The Logger registered with the service locator (LogMgr, from start-up),
    // read once and kept; a console logger while none is registered.
    static Logger &instance();

    // Console only: "AppLogLevel.<level>: <message>"; nothing for verbose.
    static void logInternal(const QString &message, AppLogLevel level);

    virtual ~Logger() = default;

    virtual void log(const QString &message, const QStringList &messageArgs = {},
                     AppLogLevel level = AppLogLevel::info) = 0;

    // `error` is any value with a text form (QString, or anything QVariant
    // converts to a string).
    virtual void logError(const QVariant &error, const std::optional<QString> &message = std::nullopt,
                          const QStringList &messageArgs = {},
                          const std::optional<QString> &stackTrace = std::nullopt,
                          AppLogLevel level = AppLogLevel::error) = 0;
};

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

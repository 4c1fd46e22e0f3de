#pragma once

#include "core/Logger.h"

// Prints log calls on the console; stands in while no Logger is registered
// (before start-up registers LogMgr, and in tests that need none).
class ConsoleLogger : public Logger
{
public:
    void log(const QString &message, const QStringList &messageArgs = {},
             AppLogLevel level = AppLogLevel::info) override;
    void logError(const QVariant &error, const std::optional<QString> &message = std::nullopt,
                  const QStringList &messageArgs = {}, const std::optional<QString> &stackTrace = std::nullopt,
                  AppLogLevel level = AppLogLevel::error) override;
};

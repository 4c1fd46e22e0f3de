/*
 * A logger that stores its calls in memory, so a test can compare messages, arguments and levels
 * afterwards.
 */
#pragma once

#include "core/Logger.h"

#include <QList>

namespace testsupport {

// Keeps every log call for inspection.
class RecordingLogger : public Logger
{
public:
    struct Record
    {
        QString message;
        QStringList messageArgs;
        AppLogLevel level;
    };
    struct ErrorRecord
    {
        QString error;
        std::optional<QString> message;
        QStringList messageArgs;
        std::optional<QString> stackTrace;
        AppLogLevel level;
    };

    void log(const QString &message, const QStringList &messageArgs = {},
             AppLogLevel level = AppLogLevel::info) override;
    void logError(const QVariant &error, const std::optional<QString> &message = std::nullopt,
                  const QStringList &messageArgs = {}, const std::optional<QString> &stackTrace = std::nullopt,
                  AppLogLevel level = AppLogLevel::error) override;

    // Plain messages and errors go to separate lists, so the order between a log() and a
    // logError() call is not kept.
    QList<Record> records;
    QList<ErrorRecord> errors;
};

} // namespace testsupport

/*
 * Builds one text line per log call and hands it to the Qt message function that fits the level.
 * logError folds its parts into a message and passes through log, so the same filtering applies to
 * both.
 */
#include "core/ConsoleLogger.h"

#include <QtDebug>

void ConsoleLogger::log(const QString &message, const QStringList &messageArgs, AppLogLevel level)
{
    if (level == AppLogLevel::verbose)
        return;
    QString line = toString(level) + QStringLiteral(": ") + message;
    if (!messageArgs.isEmpty())
        line += QStringLiteral(" Args: ") + messageArgs.join(QStringLiteral(", "));
    switch (level) {
    case AppLogLevel::info:
        // Without noquote, QDebug would put the line in quotes and escape its special characters.
        qInfo().noquote() << line;
        break;
    case AppLogLevel::warning:
        qWarning().noquote() << line;
        break;
    default:
        qCritical().noquote() << line;
        break;
    }
}

void ConsoleLogger::logError(const QVariant &error, const std::optional<QString> &message,
                             const QStringList &messageArgs, const std::optional<QString> &stackTrace,
                             AppLogLevel level)
{
    // With all parts present the text reads "message : error - stack trace".
    QString text = message ? *message + QStringLiteral(" : ") : QString();
    text += error.toString();
    if (stackTrace)
        text += QStringLiteral(" - ") + *stackTrace;
    log(text, messageArgs, level);
}

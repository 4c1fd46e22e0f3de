/*
 * Appends each call to one of two public lists, in call order, without filtering by level.
 */
#include "support/RecordingLogger.h"

namespace testsupport {

void RecordingLogger::log(const QString &message, const QStringList &messageArgs, AppLogLevel level)
{
    records.append({message, messageArgs, level});
}

void RecordingLogger::logError(const QVariant &error, const std::optional<QString> &message,
                               const QStringList &messageArgs, const std::optional<QString> &stackTrace,
                               AppLogLevel level)
{
    // Only the error's text is kept, empty for a type without string conversion.
    errors.append({error.toString(), message, messageArgs, stackTrace, level});
}

} // namespace testsupport

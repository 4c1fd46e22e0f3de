#include "core/Logger.h"

// Meant both ways: the console logger implements Logger, and Logger hands it
// out until one is registered, so that what is logged before still prints.
#include "core/ConsoleLogger.h"
#include "core/ServiceLocator.h"

#include <QtDebug>

Logger &Logger::instance()
{
    if (!ServiceLocator::isRegistered<Logger>()) {
        static ConsoleLogger console;
        return console;
    }
    return ServiceLocator::readOnce<Logger>();
}

void Logger::logInternal(const QString &message, AppLogLevel level)
{
    if (level == AppLogLevel::verbose)
        return;
    const QString line = toString(level) + QStringLiteral(": ") + message;
    if (level == AppLogLevel::info)
        qInfo().noquote() << line;
    else if (level == AppLogLevel::warning)
        qWarning().noquote() << line;
    else
        qCritical().noquote() << line;
}

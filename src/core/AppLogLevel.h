#pragma once

#include <QString>
#include <optional>

// Logging levels. `verbose` records are dropped by the logger.
enum class AppLogLevel { info, warning, error, critical, verbose };

// The member's name, e.g. "warning".
QString appLogLevelName(AppLogLevel level);
// The enum's text form as the console prints it: "AppLogLevel.warning".
QString toString(AppLogLevel level);
// By name, never by position; none for an unknown name.
std::optional<AppLogLevel> appLogLevelFromName(QStringView name);

/*
 * Converts log levels to text and back through a single table, so both directions agree on the
 * spelling. Both search it from the start and compare values, never positions. They differ on a
 * miss: a level without a row reads as "info", while an unknown name gives no level.
 */
#include "core/AppLogLevel.h"

#include <array>
#include <utility>

namespace {
// A new level needs a row here and a larger array size; without the row it would be printed as
// "info". The order of the rows has no meaning.
constexpr std::array<std::pair<AppLogLevel, const char *>, 5> kNames{{
    {AppLogLevel::info, "info"},
    {AppLogLevel::warning, "warning"},
    {AppLogLevel::error, "error"},
    {AppLogLevel::critical, "critical"},
    {AppLogLevel::verbose, "verbose"},
}};
}

QString appLogLevelName(AppLogLevel level)
{
    for (const auto &[member, name] : kNames) {
        if (member == level)
            return QString::fromLatin1(name);
    }
    // Reached only for a value that has no row, such as a number cast to the enum.
    return QStringLiteral("info");
}

QString toString(AppLogLevel level)
{
    return QStringLiteral("AppLogLevel.") + appLogLevelName(level);
}

std::optional<AppLogLevel> appLogLevelFromName(QStringView name)
{
    for (const auto &[member, text] : kNames) {
        // The comparison is exact and case-sensitive: "warning" is found, but "Warning" and
        // "AppLogLevel.warning" are not.
        if (name == QLatin1String(text))
            return member;
    }
    return std::nullopt;
}

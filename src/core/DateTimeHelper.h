#pragma once

#include "api/wire/WireDateTime.h"
#include "core/AppStrings.h"
#include "core/LocalizationInitializer.h"

#include <QDateTime>
#include <QString>
#include <functional>

// Points in time as text: relative ("5 minutes ago"), the short time of list entries, the
// full date and time of tooltips; and the minute count under which viewed items are kept.
// Callers pass local times. The strings give the language and the locale of the patterns.
class DateTimeHelper
{
public:
    static QString timeAgo(const QDateTime &time,
                           const AppStrings &strings = LocalizationInitializer::instance().appStrings());
    // Time of day when today or under 12 hours ago, else month and day in this year, else
    // the date with year.
    static QString getFormattedTime(const QDateTime &time,
                                    const AppStrings &strings = LocalizationInitializer::instance().appStrings());
    static QString getFullDateTimeWithSeconds(
        const QDateTime &time, const AppStrings &strings = LocalizationInitializer::instance().appStrings());
    // Whole minutes since local midnight of 1 January 1970 (so it depends on the zone's
    // offset in 1970), truncated toward zero.
    static qint64 getTotalMinutes(const QDateTime &time);

    // A wire time as a QDateTime: a UTC time stays UTC (floored to the
    // millisecond, so times before 1970 keep theirs), one without zone is local.
    static QDateTime fromWire(const WireDateTime &time);

    // The clock behind "now"; tests set their own, an empty function restores the system's.
    static void setClock(std::function<QDateTime()> clock);
    static QDateTime now();

private:
    enum class Skeleton { jm, jms, MMMd, yMMMd };
    static QString _format(const QDateTime &time, Skeleton skeleton, const QString &localeName);
};

/*
 * Turns points in time into display text, minute counts and Qt values. timeAgo and
 * getFormattedTime both measure age against now(), which asks a replaceable clock, so one call to
 * setClock governs both. The absolute forms convert to local time first and then share _format,
 * which picks a pattern by locale name and skeleton.
 */
#include "core/DateTimeHelper.h"

#include <QLocale>
#include <QTimeZone>

// The CLDR patterns of the skeletons jm, jms, MMMd and yMMMd (in the order of Skeleton),
// written in QLocale's format syntax; the platform offers no skeleton lookup. The first
// row, English, is the fallback.
static constexpr const char *patternTable[][5] = {
    {"en", "h:mm AP", "h:mm:ss AP", "MMM d", "MMM d, yyyy"},
    {"es", "H:mm", "H:mm:ss", "d MMM", "d MMM yyyy"},
};

// A function-local static is built on first use, so the clock can be set or read during static
// initialisation too. It starts empty, which now() takes as the system clock.
static std::function<QDateTime()> &clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}

void DateTimeHelper::setClock(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

QDateTime DateTimeHelper::now()
{
    const auto &clock = clockFunction();
    return clock ? clock() : QDateTime::currentDateTime();
}

QString DateTimeHelper::timeAgo(const QDateTime &time, const AppStrings &strings)
{
    // Units truncate toward zero; a time in the future counts as now.
    const qint64 ms = time.msecsTo(now());
    const qint64 seconds = ms / 1000;
    const qint64 minutes = ms / (60 * 1000);
    const qint64 hours = ms / (60 * 60 * 1000);
    const qint64 days = ms / (24 * 60 * 60 * 1000);

    // A future time gives a negative count and so ends here as well.
    if (seconds < 5)
        return strings.timeAgoNow();
    if (seconds < 60)
        return strings.timeAgoSeconds(seconds);
    if (minutes < 60)
        return strings.timeAgoMinutes(minutes);
    if (hours < 24)
        return strings.timeAgoHours(hours);
    if (days < 7)
        return strings.timeAgoDays(days);
    // Days 7 to 29 give 1 to 4 weeks; from day 30 on months take over, counted as 30 days each, so
    // day 364 still reads 12 months.
    if (days < 30)
        return strings.timeAgoWeeks(days / 7);
    if (days < 365)
        return strings.timeAgoMonths(days / 30);
    return strings.timeAgoYears(days / 365);
}

QString DateTimeHelper::getFormattedTime(const QDateTime &time, const AppStrings &strings)
{
    const QDateTime local = time.toLocalTime();
    const QDateTime current = now().toLocalTime();
    // The second test covers the hours after midnight: at 01:00 an entry from 20:00 yesterday is 5
    // hours old and still shows its time of day.
    if (local.date() == current.date() || local.msecsTo(current) < 12 * 60 * 60 * 1000)
        return _format(local, Skeleton::jm, strings.localeName());
    if (local.date().year() == current.date().year())
        return _format(local, Skeleton::MMMd, strings.localeName());
    return _format(local, Skeleton::yMMMd, strings.localeName());
}

QString DateTimeHelper::getFullDateTimeWithSeconds(const QDateTime &time, const AppStrings &strings)
{
    const QDateTime local = time.toLocalTime();
    return _format(local, Skeleton::yMMMd, strings.localeName()) + QLatin1Char(' ')
        + _format(local, Skeleton::jms, strings.localeName());
}

qint64 DateTimeHelper::getTotalMinutes(const QDateTime &time)
{
    // In a zone that was one hour ahead of UTC in 1970, this count is 60 higher than one taken
    // from the UTC epoch.
    const QDateTime localEpoch(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime);
    return localEpoch.msecsTo(time) / (60 * 1000);
}

QString DateTimeHelper::_format(const QDateTime &time, Skeleton skeleton, const QString &localeName)
{
    const char *const *row = patternTable[0];
    for (const auto &entry : patternTable)
        if (localeName == QLatin1String(entry[0]))
            row = entry;
    // Column 0 holds the locale name, so the patterns start at 1 and must keep the order of
    // Skeleton: yMMMd is 3 and reads column 4.
    const char *pattern = row[1 + int(skeleton)];
    return QLocale(localeName).toString(time, QString::fromLatin1(pattern));
}

QDateTime DateTimeHelper::fromWire(const WireDateTime &time)
{
    if (time.isUtc()) {
        const std::int64_t micros = time.microsecondsSinceEpoch();
        // Plain division would round negative values up toward zero. Here -1 gives -(1000 / 1000)
        // = -1 and -1001 gives -(2000 / 1000) = -2.
        const std::int64_t millis = micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
        return QDateTime::fromMSecsSinceEpoch(millis, QTimeZone::utc());
    }
    return QDateTime(QDate(time.year(), time.month(), time.day()),
                     QTime(time.hour(), time.minute(), time.second(), time.microsecond() / 1000), Qt::LocalTime);
}

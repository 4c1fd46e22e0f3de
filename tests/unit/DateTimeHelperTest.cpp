/*
 * Checks how times are turned into relative and formatted texts, in English and Spanish, and how
 * minutes are counted from a local midnight. The texts depend on the current time and the local
 * zone, so the fixture replaces the helper's clock and holds the process in Madrid time. A test
 * sets "now" first and then asks for the text. The parameterised suites keep their cases in
 * tables, one row for each side of a limit.
 */
#include "core/AppStrings.h"
#include "core/DateTimeHelper.h"
#include "support/QtPrinters.h"
#include "support/ScopedTimeZone.h"

#include <QTimeZone>
#include <cctype>
#include <gtest/gtest.h>

// A fixed "now" in a fixed zone for every case.
class DateTimeHelperTest : public ::testing::Test
{
protected:
    // The clock is set through a static call and would outlive the test, so an empty function
    // takes the fixed one away again.
    void TearDown() override { DateTimeHelper::setClock({}); }

    void setNow(const QDateTime &time)
    {
        // Captured by copy, because the clock is read after setNow has returned and callers may
        // pass a temporary.
        DateTimeHelper::setClock([time] { return time; });
    }

    static QDateTime local(int y, int mo, int d, int h, int mi, int s = 0)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
    }

    // As a member it is in place before the test body runs, so local() builds its times in Madrid
    // time, and it lasts until after TearDown.
    testsupport::ScopedTimeZone zone{"Europe/Madrid"};
};

struct TimeAgoCase {
    qint64 secondsAgo;
    const char *en;
    const char *es;
    // GoogleTest uses this to describe a failing case; without it the struct would be printed as
    // raw bytes.
    friend void PrintTo(const TimeAgoCase &c, std::ostream *os) { *os << c.secondsAgo << " s ago"; }
};

class TimeAgo : public DateTimeHelperTest, public ::testing::WithParamInterface<TimeAgoCase> {};

TEST_P(TimeAgo, atTheUnitBoundaries)
{
    const auto &c = GetParam();
    const QDateTime now = local(2024, 3, 10, 9, 30);
    setNow(now);
    // A negative secondsAgo lands in the future: -3600 gives 10:30 against a "now" of 9:30, and
    // the text is still "Now".
    const QDateTime time = now.addSecs(-c.secondsAgo);
    EXPECT_EQ(DateTimeHelper::timeAgo(time, *AppStrings::english()), QString::fromUtf8(c.en)) << c.secondsAgo;
    EXPECT_EQ(DateTimeHelper::timeAgo(time, *AppStrings::spanish()), QString::fromUtf8(c.es)) << c.secondsAgo;
}

constexpr qint64 minute = 60, hour = 60 * minute, day = 24 * hour;
// Each unit is a whole division that drops the rest: 119 s is 1 minute, 13 days are 1 week, 29
// days are 4 weeks. A month is 30 days and a year 365, so 364 days read as 12 months and the next
// day as 1 year. Anything below 5 seconds is "Now".
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeAgo,
    ::testing::Values(TimeAgoCase{-hour, "Now", "Ahora"}, TimeAgoCase{0, "Now", "Ahora"},
                      TimeAgoCase{4, "Now", "Ahora"}, TimeAgoCase{5, "5 seconds ago", "hace 5 segundos"},
                      TimeAgoCase{59, "59 seconds ago", "hace 59 segundos"},
                      TimeAgoCase{60, "1 minute ago", "hace 1 minuto"},
                      TimeAgoCase{119, "1 minute ago", "hace 1 minuto"},
                      TimeAgoCase{120, "2 minutes ago", "hace 2 minutos"},
                      TimeAgoCase{59 * minute, "59 minutes ago", "hace 59 minutos"},
                      TimeAgoCase{hour, "1 hour ago", "hace 1 hora"},
                      TimeAgoCase{23 * hour + 59 * minute, "23 hours ago", "hace 23 horas"},
                      TimeAgoCase{day, "1 day ago", "hace 1 día"},
                      TimeAgoCase{6 * day, "6 days ago", "hace 6 días"},
                      TimeAgoCase{7 * day, "1 week ago", "hace 1 semana"},
                      TimeAgoCase{13 * day, "1 week ago", "hace 1 semana"},
                      TimeAgoCase{14 * day, "2 weeks ago", "hace 2 semanas"},
                      TimeAgoCase{29 * day, "4 weeks ago", "hace 4 semanas"},
                      TimeAgoCase{30 * day, "1 month ago", "hace 1 mes"},
                      TimeAgoCase{59 * day, "1 month ago", "hace 1 mes"},
                      TimeAgoCase{60 * day, "2 months ago", "hace 2 meses"},
                      TimeAgoCase{364 * day, "12 months ago", "hace 12 meses"},
                      TimeAgoCase{365 * day, "1 year ago", "hace 1 año"},
                      TimeAgoCase{729 * day, "1 year ago", "hace 1 año"},
                      TimeAgoCase{730 * day, "2 years ago", "hace 2 años"}),
    [](const auto &info) {
        // Test names may hold only letters, digits and underscores, so the minus sign of the
        // single future case is replaced by a word. A second negative case would need a name of
        // its own.
        const qint64 s = info.param.secondsAgo;
        return s < 0 ? std::string("future") : std::to_string(s) + "s";
    });

TEST_F(DateTimeHelperTest, aDayIsTwentyFourHoursAcrossAClockChange)
{
    // Summer time begins on 31 March 2024 in Madrid: noon to noon is only 23 hours.
    const QDateTime now = local(2024, 3, 31, 12, 0);
    setNow(now);
    EXPECT_EQ(DateTimeHelper::timeAgo(local(2024, 3, 30, 12, 0), *AppStrings::english()),
              QStringLiteral("23 hours ago"));
    // Twenty-four real hours before noon is 11:00 on the clock of the previous day, and that
    // counts as a full day.
    EXPECT_EQ(DateTimeHelper::timeAgo(now.addSecs(-day), *AppStrings::english()), QStringLiteral("1 day ago"));
}

TEST_F(DateTimeHelperTest, timeAgoFollowsTheCurrentStrings)
{
    setNow(local(2024, 3, 10, 9, 30));
    // This overload takes no strings and uses the current ones, which are expected to be English
    // here. From 9:27 to 9:30 is 180 seconds.
    EXPECT_EQ(DateTimeHelper::timeAgo(local(2024, 3, 10, 9, 27)), QStringLiteral("3 minutes ago"));
}

struct FormattedTimeCase {
    const char *what;
    QDateTime now;
    QDateTime time;
    const char *en;
    const char *es;
    friend void PrintTo(const FormattedTimeCase &c, std::ostream *os) { *os << c.what; }
};

class FormattedTime : public DateTimeHelperTest, public ::testing::WithParamInterface<FormattedTimeCase> {};

// A time close to "now" is shown as a clock time even across midnight or New Year: 10 and 11 hours
// ago still give the hour, 13 hours ago gives the date. The year is added only when it differs
// from that of "now". Tomorrow evening, more than 32 hours ahead, also shows the hour.
TEST_P(FormattedTime, choosesThePatternByDayAndYear)
{
    const auto &c = GetParam();
    setNow(c.now);
    EXPECT_EQ(DateTimeHelper::getFormattedTime(c.time, *AppStrings::english()), QString::fromUtf8(c.en)) << c.what;
    EXPECT_EQ(DateTimeHelper::getFormattedTime(c.time, *AppStrings::spanish()), QString::fromUtf8(c.es)) << c.what;
}

// Built inside the zone of each case: the cases are made when the suite is instantiated,
// so their times are taken in Madrid time explicitly.
static QDateTime madrid(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone("Europe/Madrid"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormattedTime,
    ::testing::Values(
        FormattedTimeCase{"earlier today", madrid(2024, 3, 10, 9, 30), madrid(2024, 3, 10, 0, 5), "12:05 AM", "0:05"},
        FormattedTimeCase{"11 hours ago, yesterday", madrid(2024, 3, 10, 9, 30), madrid(2024, 3, 9, 22, 30),
                          "10:30 PM", "22:30"},
        FormattedTimeCase{"13 hours ago, yesterday", madrid(2024, 3, 10, 9, 30), madrid(2024, 3, 9, 20, 30),
                          "Mar 9", "9 mar"},
        FormattedTimeCase{"tomorrow", madrid(2024, 3, 10, 9, 30), madrid(2024, 3, 11, 18, 0), "6:00 PM", "18:00"},
        FormattedTimeCase{"this year", madrid(2024, 3, 10, 9, 30), madrid(2024, 1, 15, 8, 0), "Jan 15", "15 ene"},
        FormattedTimeCase{"last year, days ago", madrid(2024, 1, 2, 10, 0), madrid(2023, 12, 30, 15, 0),
                          "Dec 30, 2023", "30 dic 2023"},
        FormattedTimeCase{"last year, 10 hours ago", madrid(2024, 1, 1, 6, 0), madrid(2023, 12, 31, 20, 0),
                          "8:00 PM", "20:00"},
        FormattedTimeCase{"last year, 13 hours ago", madrid(2024, 1, 1, 9, 0), madrid(2023, 12, 31, 20, 0),
                          "Dec 31, 2023", "31 dic 2023"}),
    [](const auto &info) {
        // Turns the description into a valid test name: "11 hours ago, yesterday" becomes
        // "11_hours_ago__yesterday". The cast is needed because isalnum is undefined for negative
        // char values.
        std::string name = info.param.what;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(DateTimeHelperTest, fullDateTimeWithSeconds)
{
    // The single-digit minute and second show the padding: English gives 3:04:05 PM with a bare
    // hour, Spanish 15:04:05.
    const QDateTime time = local(2023, 12, 30, 15, 4, 5);
    EXPECT_EQ(DateTimeHelper::getFullDateTimeWithSeconds(time, *AppStrings::english()),
              QStringLiteral("Dec 30, 2023 3:04:05 PM"));
    EXPECT_EQ(DateTimeHelper::getFullDateTimeWithSeconds(time, *AppStrings::spanish()),
              QStringLiteral("30 dic 2023 15:04:05"));
    // A time given in UTC is shown in local time.
    EXPECT_EQ(DateTimeHelper::getFullDateTimeWithSeconds(time.toUTC(), *AppStrings::spanish()),
              QStringLiteral("30 dic 2023 15:04:05"));
}

TEST(DateTimeHelperMinutes, countFromLocalMidnightOf1970)
{
    {
        // Two zones are needed in one test, so the fixture is not used. Each block ends its zone
        // before the next one starts.
        testsupport::ScopedTimeZone utc("UTC");
        EXPECT_EQ(DateTimeHelper::getTotalMinutes(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)), 0);
        // 90 minutes and 59 seconds count as 90, since started minutes are dropped.
        EXPECT_EQ(DateTimeHelper::getTotalMinutes(QDateTime::fromSecsSinceEpoch(90 * 60 + 59, Qt::UTC)), 90);
        // Before the reference point the count truncates toward zero.
        EXPECT_EQ(DateTimeHelper::getTotalMinutes(QDateTime::fromSecsSinceEpoch(-30, Qt::UTC)), 0);
        // -90 seconds is -1.5 minutes, which becomes -1 and not -2.
        EXPECT_EQ(DateTimeHelper::getTotalMinutes(QDateTime::fromSecsSinceEpoch(-90, Qt::UTC)), -1);
    }
    {
        // London kept UTC+1 all through 1970, so its local midnight came an hour before the epoch.
        testsupport::ScopedTimeZone london("Europe/London");
        EXPECT_EQ(DateTimeHelper::getTotalMinutes(QDateTime::fromSecsSinceEpoch(0, Qt::UTC)), 60);
    }
}

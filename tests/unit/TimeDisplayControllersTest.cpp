/*
 * Checks the texts of relative and absolute time displays against a clock the tests set by hand,
 * in one fixed zone and in English and Spanish. Relative displays refresh their text at the ticks
 * of a ticker shared through ResourceMgr; the tests either register a 20 ms one first or examine
 * the default one. To see a refresh, a test moves the clock, runs the event loop until textChanged
 * arrives and then reads the text. Absolute displays are given a time and read directly, without
 * waiting for a tick.
 */
#include "core/AppStrings.h"
#include "core/DateTimeHelper.h"
#include "core/GlobalTimeDisplayUpdater.h"
#include "core/ResourceMgr.h"
#include "screens/widgets/AbsoluteTimeDisplayController.h"
#include "screens/widgets/RelativeTimeDisplayController.h"
#include "support/QtPrinters.h"
#include "support/ScopedAppStrings.h"
#include "support/ScopedTimeZone.h"
#include "support/WaitFor.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;
using testsupport::waitFor;

namespace {

// The key under which ResourceMgr counts the users of the ticker: 2 with two displays alive, 0
// once both are gone.
const QString tickerKey = QStringLiteral("GlobalTimeDisplayUpdater");

// Time displays on a clock the test moves by hand, in a fixed zone.
class TimeDisplayTest : public ::testing::Test
{
protected:
    // The installed clock captures the fixture, so it must be dropped before the fixture is
    // destroyed; a later question for the time would otherwise read a dead _now.
    void TearDown() override { DateTimeHelper::setClock({}); }

    // The clock reads _now at each call rather than holding a copy, so a later setNow also moves
    // time for displays that already exist.
    void setNow(const QDateTime &time)
    {
        _now = time;
        DateTimeHelper::setClock([this] { return _now; });
    }
    static QDateTime local(int y, int mo, int d, int h, int mi, int s = 0)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
    }

    // Built with the fixture, so it holds for the whole test body. Madrid is one hour ahead of UTC
    // on March 10, 2024, which is why 7:05 UTC is expected to read 8:05.
    testsupport::ScopedTimeZone zone{"Europe/Madrid"};
    QDateTime _now;
};

// A quick ticker, registered before the displays ask for one, so they share it.
class QuickTicker
{
public:
    // Must be built while no ticker is registered, since only then does getOrCreate need the
    // factory. Ticks every 20 ms instead of the default 5000 ms keep the waits short.
    QuickTicker()
        : updater(ResourceMgr::instance().getOrCreate<GlobalTimeDisplayUpdater>(
              [] { return std::make_shared<GlobalTimeDisplayUpdater>(20ms); }))
    {
    }
    // Gives back the use taken in the constructor. Displays are declared after the ticker and so
    // destroyed before it, which makes this the last release; without it the quick ticker would
    // stay registered for later tests.
    ~QuickTicker() { updater->release(); }
    std::shared_ptr<GlobalTimeDisplayUpdater> updater;
};

// The screen reads the text when told it changed: at the ticks.
TEST_F(TimeDisplayTest, ARelativeTimeReadsNowThenChangesAtTheTickAfterItIsFiveSecondsOld)
{
    // Language, ticker and display are rebuilt in each pass and destroyed in reverse order at its
    // end, so the Spanish pass does not inherit the English pass's ticker.
    for (const auto &[strings, now, fiveSeconds] : {std::tuple{AppStrings::english(), "Now", "5 seconds ago"},
                                                    std::tuple{AppStrings::spanish(), "Ahora", "hace 5 segundos"}}) {
        testsupport::ScopedAppStrings language(strings);
        QuickTicker ticker;
        setNow(local(2024, 3, 10, 9, 30, 3));
        RelativeTimeDisplayController display;
        display.setTime(local(2024, 3, 10, 9, 30, 0));
        EXPECT_EQ(display.text(), QString::fromUtf8(now));

        // Attached after setTime, so a change signalled by setting the time is not mistaken for
        // one caused by a tick.
        QSignalSpy changes(&display, &RelativeTimeDisplayController::textChanged);
        // The age goes from 3 s to exactly 5 s; the boundary itself already belongs to the seconds
        // text.
        setNow(local(2024, 3, 10, 9, 30, 5));
        ASSERT_TRUE(waitFor([&] { return !changes.isEmpty(); }));
        EXPECT_EQ(display.text(), QString::fromUtf8(fiveSeconds));
    }
}

TEST_F(TimeDisplayTest, EachTickRefreshesTheRelativeText)
{
    testsupport::ScopedAppStrings language(AppStrings::english());
    QuickTicker ticker;
    setNow(local(2024, 3, 10, 9, 30, 3));
    RelativeTimeDisplayController display;
    // Passed as 8:30:00 UTC. The display has to convert it, so time() is local and the full text
    // shows 9:30:00 again.
    display.setTime(local(2024, 3, 10, 9, 30, 0).toUTC());
    EXPECT_EQ(display.text(), QStringLiteral("Now"));
    EXPECT_EQ(display.time().timeSpec(), Qt::LocalTime);
    EXPECT_EQ(display.fullText(), QStringLiteral("Mar 10, 2024 9:30:00 AM"));

    QSignalSpy changes(&display, &RelativeTimeDisplayController::textChanged);
    setNow(local(2024, 3, 10, 9, 32, 0));
    ASSERT_TRUE(waitFor([&] { return !changes.isEmpty(); }));
    EXPECT_EQ(display.text(), QStringLiteral("2 minutes ago"));
}

TEST_F(TimeDisplayTest, TheTickerRunsWhileAnyRelativeDisplayExists)
{
    // No QuickTicker here: the displays bring up the default ticker themselves, and its interval
    // is checked below.
    auto first = std::make_unique<RelativeTimeDisplayController>();
    auto second = std::make_unique<RelativeTimeDisplayController>();
    EXPECT_EQ(ResourceMgr::instance().countOf(tickerKey), 2);
    // The use added by acquire is returned at once, so only the displays count. The shared_ptr
    // still keeps the object alive, so it can be asked whether it ticks after the manager has let
    // it go.
    const std::shared_ptr<GlobalTimeDisplayUpdater> shared = GlobalTimeDisplayUpdater::acquire();
    shared->release();
    EXPECT_TRUE(shared->isTicking());
    EXPECT_EQ(shared->interval(), 5000ms);

    first.reset();
    EXPECT_TRUE(shared->isTicking());
    second.reset();
    EXPECT_EQ(ResourceMgr::instance().countOf(tickerKey), 0);
    EXPECT_FALSE(shared->isTicking());

    RelativeTimeDisplayController again;
    const std::shared_ptr<GlobalTimeDisplayUpdater> fresh = GlobalTimeDisplayUpdater::acquire();
    fresh->release();
    // The old object is still held by `shared`, so its address cannot be reused and different
    // pointers prove that a new ticker was made.
    EXPECT_NE(fresh, shared);
    EXPECT_TRUE(fresh->isTicking());
}

struct AbsoluteCase
{
    const char *what;
    QDateTime time;
    const char *en;
    const char *es;
    // gtest finds this by argument-dependent lookup and shows the case's name instead of its raw
    // bytes.
    friend void PrintTo(const AbsoluteCase &c, std::ostream *os) { *os << c.what; }
};

class AbsoluteTimeDisplay : public TimeDisplayTest, public ::testing::WithParamInterface<AbsoluteCase>
{
};

TEST_P(AbsoluteTimeDisplay, ShowsTimeOfDayDateOrDateWithYear)
{
    const AbsoluteCase &c = GetParam();
    setNow(local(2024, 3, 10, 9, 30));
    for (const auto &[strings, expected] : {std::pair{AppStrings::english(), c.en}, std::pair{AppStrings::spanish(), c.es}}) {
        testsupport::ScopedAppStrings language(strings);
        AbsoluteTimeDisplayController display;
        display.setTime(c.time);
        EXPECT_EQ(display.text(), QString::fromUtf8(expected)) << strings->localeName().toStdString();
    }
}

// Judged against 9:30 on March 10, 2024. January 2 of that year drops its year, while March 10,
// 2023 keeps it although day and month match today's.
INSTANTIATE_TEST_SUITE_P(
    Cases, AbsoluteTimeDisplay,
    ::testing::Values(
        AbsoluteCase{"earlier today", QDateTime(QDate(2024, 3, 10), QTime(8, 5), Qt::LocalTime), "8:05 AM", "8:05"},
        AbsoluteCase{"in UTC, converted", QDateTime(QDate(2024, 3, 10), QTime(7, 5), Qt::UTC), "8:05 AM", "8:05"},
        AbsoluteCase{"this year", QDateTime(QDate(2024, 1, 2), QTime(8, 5), Qt::LocalTime), "Jan 2", "2 ene"},
        AbsoluteCase{"another year", QDateTime(QDate(2023, 3, 10), QTime(8, 5), Qt::LocalTime), "Mar 10, 2023",
                     "10 mar 2023"}));

TEST_F(TimeDisplayTest, TheAbsoluteTooltipHasDateAndSecondsAndTheTextStaysPut)
{
    testsupport::ScopedAppStrings language(AppStrings::spanish());
    setNow(local(2024, 3, 10, 9, 30));
    AbsoluteTimeDisplayController display;
    display.setTime(local(2023, 3, 10, 8, 5, 7));
    EXPECT_EQ(display.fullText(), QStringLiteral("10 mar 2023 8:05:07"));
    // A later "now" does not change a text already shown.
    display.setTime(local(2024, 3, 10, 9, 29));
    // Computed afresh two days later, the text would be a date; it must still be the time of day
    // chosen in setTime.
    setNow(local(2024, 3, 12, 9, 30));
    EXPECT_EQ(display.text(), QStringLiteral("9:29"));
}

} // namespace

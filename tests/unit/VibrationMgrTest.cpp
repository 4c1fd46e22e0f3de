/*
 * Checks which durations VibrationMgr asks of the platform and when it announces the end of a
 * vibration. The manager gets its timers from a ManualTimerSet, so time passes only through
 * advance. Announcements arrive as queued calls, which the tests flush before reading the
 * listener's counter.
 */
#include "pipeline/VibrationMgr.h"
#include "platform/VibrationWrapper.h"
#include "support/EventLoopFlush.h"
#include "support/ManualTimerSet.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A platform with a vibrator that records the durations asked of it.
class FakeVibrator : public VibrationWrapper
{
public:
    QCoro::Task<std::optional<bool>> hasVibrator() override { co_return present; }
    QCoro::Task<void> vibrate(int durationMs) override
    {
        durations.push_back(durationMs);
        co_return;
    }

    // Set before the manager is used. An empty answer counts like false: vibrate must not be
    // called.
    std::optional<bool> present = true;
    std::vector<int> durations;
};

// Each vibration, with or without a vibrator, is announced as finished
// 500 ms after it was started, and only then.
TEST(VibrationMgrTest, EveryVibrationEndsHalfASecondLater)
{
    struct Case
    {
        const char *name;
        std::optional<bool> vibrator;
        bool inCall;
        // Durations expected at the vibrator, in ms; empty where it must be left alone.
        std::vector<int> vibrated;
    };
    const Case cases[] = {
        {"desktop: no vibrator", false, false, {}},
        {"platform gives no answer", std::nullopt, false, {}},
        {"notification", true, false, {1000}},
        {"in a call", true, true, {200}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto vibrator = std::make_shared<FakeVibrator>();
        vibrator->present = c.vibrator;
        testsupport::ManualTimerSet timers;
        VibrationMgr mgr(vibrator, timers.factory());
        int finished = 0;
        auto sub = mgr.vibrationFinishedStream().listen([&](const std::monostate &) { ++finished; });

        // The awaited task must not include the wait for the end: the manual timers move only
        // below, so this line would otherwise never return.
        QCoro::waitFor(c.inCall ? mgr.vibrateInCall() : mgr.vibrateNotification());
        EXPECT_EQ(vibrator->durations, c.vibrated);
        // One millisecond short of the end. The delay does not follow the duration: 1000 ms and
        // 200 ms vibrations are both announced at 500 ms.
        timers.advance(499ms);
        ASSERT_TRUE(testsupport::flushQueuedCalls());
        EXPECT_EQ(finished, 0);
        timers.advance(1ms);
        ASSERT_TRUE(testsupport::flushQueuedCalls());
        EXPECT_EQ(finished, 1);
    }
}

TEST(VibrationMgrTest, OverlappingVibrationsEachEndAndCloseDropsPendingEnds)
{
    testsupport::ManualTimerSet timers;
    VibrationMgr mgr(std::make_shared<VibrationWrapper>(), timers.factory());
    int finished = 0;
    bool closed = false;
    auto sub = mgr.vibrationFinishedStream().listen([&](const std::monostate &) { ++finished; }, [&] { closed = true; });

    // Starts at 0 and 200 ms must end at 500 and 700 ms. A single restarted timer would announce
    // nothing at 500 and only one end in total.
    QCoro::waitFor(mgr.vibrateNotification());
    timers.advance(200ms);
    QCoro::waitFor(mgr.vibrateInCall());
    timers.advance(300ms);
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(finished, 1);
    timers.advance(200ms);
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(finished, 2);

    QCoro::waitFor(mgr.vibrateNotification());
    // Closed with an end still 500 ms away: a second later the count is unchanged, but the
    // listener has been told of the close.
    mgr.close();
    timers.advance(1s);
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(closed);
}

} // namespace

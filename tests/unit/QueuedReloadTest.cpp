/*
 * Checks how QueuedReload merges requests: one that comes while a load runs is remembered, and
 * however many come, a single load follows. Each load waits on a Completer that the test
 * completes, so the test decides when a load ends and can look at the state in between.
 */
#include "core/Completer.h"
#include "repositories/QueuedReload.h"
#include "support/EventLoopFlush.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Loads that end when the test answers them, in the order they started.
class ScriptedLoads
{
public:
    std::unique_ptr<QueuedReload> reload = std::make_unique<QueuedReload>([this] { return _load(); });

    int started() const { return int(_answers.size()); }
    bool answer(int index)
    {
        // at() throws for a load that has not started. The flush lets the waiting load finish and
        // its follower begin before the caller counts.
        _answers.at(index)->complete(true);
        return testsupport::flushQueuedCalls();
    }

private:
    QCoro::Task<void> _load()
    {
        // Stored before the wait, so started() counts a load as soon as it begins.
        const auto answer = std::make_shared<Completer<bool>>();
        _answers.push_back(answer);
        co_await answer->future();
    }

    std::vector<std::shared_ptr<Completer<bool>>> _answers;
};

TEST(QueuedReloadTest, HoweverManyRequestsComeDuringALoadOneMoreFollowsIt)
{
    ScriptedLoads loads;
    loads.reload->request();
    EXPECT_EQ(loads.started(), 1);
    for (int i = 0; i < 3; ++i)
        loads.reload->request();
    EXPECT_EQ(loads.started(), 1);
    EXPECT_TRUE(loads.reload->isQueued());

    ASSERT_TRUE(loads.answer(0));
    EXPECT_EQ(loads.started(), 2);
    EXPECT_TRUE(loads.reload->isRunning());
    EXPECT_FALSE(loads.reload->isQueued());

    // A request during the follower has one more follow that.
    loads.reload->request();
    ASSERT_TRUE(loads.answer(1));
    EXPECT_EQ(loads.started(), 3);
    ASSERT_TRUE(loads.answer(2));
    EXPECT_EQ(loads.started(), 3);
    EXPECT_FALSE(loads.reload->isRunning());

    // Idle: the next request loads at once.
    loads.reload->request();
    EXPECT_EQ(loads.started(), 4);
}

TEST(QueuedReloadTest, AfterDisposeOrWithItsOwnerGoneNothingStarts)
{
    ScriptedLoads loads;
    loads.reload->request();
    loads.reload->request();
    loads.reload->dispose();
    ASSERT_TRUE(loads.answer(0));
    loads.reload->request();
    EXPECT_EQ(loads.started(), 1);

    ScriptedLoads gone;
    gone.reload->request();
    gone.reload->request();
    // Destroyed with one load waiting and one queued: answering the load afterwards must not start
    // the queued one.
    gone.reload.reset();
    ASSERT_TRUE(gone.answer(0));
    EXPECT_EQ(gone.started(), 1);
}

} // namespace

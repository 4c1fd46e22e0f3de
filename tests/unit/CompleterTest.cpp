#include "core/Completer.h"

#include <QCoroTask>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

QCoro::Task<void> awaitInto(QCoro::Task<int> future, std::vector<int> &seen)
{
    seen.push_back(co_await future);
}

TEST(CompleterTest, EveryAwaiterGetsTheOneValueInTheOrderTheyWaited)
{
    auto completer = std::make_unique<Completer<int>>();
    std::vector<int> seen;
    awaitInto(completer->future(), seen);
    awaitInto(completer->future(), seen);
    QCoro::Task<int> kept = completer->future();
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(completer->isCompleted());

    completer->complete(7);
    completer->complete(8);
    EXPECT_EQ(seen, (std::vector<int>{7, 7}));
    EXPECT_TRUE(completer->isCompleted());

    // Awaiting after completion, and after the completer is gone.
    awaitInto(completer->future(), seen);
    completer.reset();
    EXPECT_EQ(QCoro::waitFor(kept), 7);
    EXPECT_EQ(seen, (std::vector<int>{7, 7, 7}));
}

} // namespace

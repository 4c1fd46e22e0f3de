/*
 * Checks a one-shot value that many coroutines can wait for, before or after it is set. The
 * helpers start running when called and suspend at co_await, so complete() is what fills the list.
 */
#include "core/Completer.h"

#include <QCoroTask>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Takes the future by value, so it lives in the coroutine's frame; seen is a reference and must
// outlive the wait.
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
    // A second value is ignored: the waiters still see 7.
    completer->complete(8);
    EXPECT_EQ(seen, (std::vector<int>{7, 7}));
    EXPECT_TRUE(completer->isCompleted());

    // Awaiting after completion, and after the completer is gone.
    awaitInto(completer->future(), seen);
    completer.reset();
    EXPECT_EQ(QCoro::waitFor(kept), 7);
    EXPECT_EQ(seen, (std::vector<int>{7, 7, 7}));
}

QCoro::Task<void> awaitText(QCoro::Task<QString> future, QStringList &seen)
{
    seen.append(co_await future);
}

TEST(CompleterTest, AValueThatCanBeMovedFromReachesEveryAwaiterWhole)
{
    // Handing the string over by move would leave later waiters an empty one. Three wait before
    // completion and one after, hence four.
    Completer<QString> completer;
    QStringList seen;
    for (int i = 0; i < 3; ++i)
        awaitText(completer.future(), seen);
    completer.complete(QStringLiteral("token"));
    awaitText(completer.future(), seen);
    EXPECT_EQ(seen, QStringList(4, QStringLiteral("token")));
}

} // namespace

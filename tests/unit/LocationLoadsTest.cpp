#include "repositories/LocationLoads.h"

#include <gtest/gtest.h>

namespace {

TEST(LocationLoadsTest, TheLatestStartedLoadOfALocationWins)
{
    LocationLoads loads;
    loads.follow("a");
    loads.follow("b");
    const quint64 both = loads.start({"a", "b"});
    const quint64 onlyA = loads.start({"a"});
    EXPECT_FALSE(loads.mayChange("a", both)) << "a newer load of a started";
    EXPECT_TRUE(loads.mayChange("b", both));
    EXPECT_TRUE(loads.mayChange("a", onlyA));

    // A fetch started before a load of its location ends too late.
    const quint64 fetch = loads.newest();
    loads.start({"b"});
    EXPECT_FALSE(loads.mayChange("b", fetch));
    EXPECT_TRUE(loads.mayChange("a", fetch));

    // A change made without a request is newer than every load under way.
    loads.supersede("a");
    EXPECT_FALSE(loads.mayChange("a", onlyA));
    EXPECT_TRUE(loads.mayChange("a", loads.newest()));
}

TEST(LocationLoadsTest, OnlyFollowedLocationsMayChangeAndAReturnStartsAfresh)
{
    LocationLoads loads;
    EXPECT_FALSE(loads.mayChange("a", loads.start({"a"})));
    loads.follow("a");
    const quint64 first = loads.start({"a"});
    loads.unfollow("a");
    EXPECT_FALSE(loads.isFollowed("a"));
    EXPECT_FALSE(loads.mayChange("a", first));

    // Followed again: the first load's late answer is dropped.
    loads.follow("a");
    EXPECT_FALSE(loads.mayChange("a", first));
    EXPECT_FALSE(loads.mayChange("a", loads.newest())) << "nor one started before it was followed";
    const quint64 second = loads.start({"a"});
    EXPECT_TRUE(loads.mayChange("a", second));
    loads.follow("a");
    EXPECT_FALSE(loads.mayChange("a", first)) << "following twice keeps the newest load";
}

TEST(LocationLoadsTest, ALocationIsLoadingWhileItsNewestLoadIsUnderWay)
{
    LocationLoads loads;
    loads.follow("a");
    const quint64 first = loads.start({"a"});
    EXPECT_TRUE(loads.isLoading("a"));
    const quint64 second = loads.start({"a"});
    loads.end(second);
    EXPECT_FALSE(loads.isLoading("a")) << "only the newest load counts, not an older one still under way";
    loads.end(first);

    // Followed after a load of others started: that load is not its own.
    const quint64 others = loads.start({"b"});
    loads.follow("c");
    loads.start({"a"});
    EXPECT_FALSE(loads.isLoading("c"));
    loads.end(others);
    // A change made meanwhile outranks the load under way.
    loads.supersede("a");
    EXPECT_FALSE(loads.isLoading("a"));
    // Unfollowed: nothing it could join.
    loads.start({"a"});
    loads.unfollow("a");
    EXPECT_FALSE(loads.isLoading("a"));
}

} // namespace

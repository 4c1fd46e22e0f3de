/*
 * Checks four templates: a state that is loading, failed or holding data; a list holder that
 * publishes a filtered, sorted view of a source list as such a state; a set holder that publishes
 * only real changes; and a network response built from another type. The list and set tests mostly
 * follow one path: change the holder, then compare its published state and the number of listener
 * calls. That number depends on when the listener is added, since earlier changes are not counted.
 */
#include "core/DataState.h"
#include "core/NetworkResponse.h"
#include "core/StatefulListManager.h"
#include "core/StatefulReactiveHashset.h"

#include <gtest/gtest.h>

// ---- DataState ----

TEST(DataState, ShapesAndIdentity)
{
    const auto loading = DataState<int>::loading();
    EXPECT_TRUE(loading.isLoading());
    EXPECT_FALSE(loading.hasError());
    EXPECT_FALSE(loading.hasData());
    EXPECT_EQ(loading.statusCode(), 0);

    const auto failed = DataState<int>::withError(QStringLiteral("boom"), 503);
    EXPECT_FALSE(failed.isLoading());
    EXPECT_EQ(failed.error().toString(), QStringLiteral("boom"));
    EXPECT_EQ(failed.statusCode(), 503);
    EXPECT_FALSE(failed.hasData());

    const auto data = DataState<int>::withData(0);
    EXPECT_TRUE(data.hasData()) << "0 is data";
    EXPECT_EQ(*data.data(), 0);

    // Loading together with data is a valid shape.
    const DataState<int> refreshing({.isLoading = true, .data = 7});
    EXPECT_TRUE(refreshing.isLoading());
    EXPECT_EQ(refreshing.data(), std::optional<int>(7));

    const auto copy = data;
    EXPECT_EQ(copy, data);
    // A copy keeps the identity of its source, while a second withData(0) gets its own. Comparing
    // states therefore tells whether they are the same state, not whether their fields match, and
    // code that skips equal states would still let a newly built one through.
    EXPECT_FALSE(DataState<int>::withData(0) == data) << "equal fields, different states";
}

// ---- StatefulListManager ----

struct Item
{
    int rank;
    QString name;
    // Negative puts this item first: rank 1 against rank 3 gives -2. The small ranks used here
    // keep the difference within int.
    int compareTo(const Item &other) const { return rank - other.rank; }
};

class StatefulListManagerTest : public ::testing::Test
{
protected:
    // Keeps the order of the items, so one comparison of names checks both the filtering and the
    // sorting.
    static QStringList names(const QList<Item> &items)
    {
        QStringList out;
        for (const auto &i : items)
            out << i.name;
        return out;
    }

    StatefulListManager<Item> list;
};

TEST_F(StatefulListManagerTest, StartsLoadingWithNoVisibleItems)
{
    EXPECT_TRUE(list.state().isLoading());
    EXPECT_TRUE(list.visibleItems().isEmpty());
}

// Six changes give six notifications: set, add, addAll, setFilter, removeWhere and the setFilter
// that takes the filter away. Each one publishes once, whatever the number of items it touches.
TEST_F(StatefulListManagerTest, PublishesTheFilteredItemsSortedByCompareToOnEveryChange)
{
    int calls = 0;
    list.notifier().addListener([&] { ++calls; });
    list.set({{3, QStringLiteral("c")}, {1, QStringLiteral("a")}});
    list.add({2, QStringLiteral("b")});
    // Rank 0 is added last yet comes out first, which shows that the whole list is sorted again
    // rather than appended to.
    list.addAll({{0, QStringLiteral("z")}});
    EXPECT_EQ(names(list.visibleItems()), (QStringList{"z", "a", "b", "c"}));

    // Of the ranks 0, 1, 2 and 3 only 1 and 3 are odd, so "a" and "c" stay visible. The others are
    // hidden, not removed.
    list.setFilter([](const Item &i) { return i.rank % 2 == 1; });
    EXPECT_EQ(names(list.visibleItems()), (QStringList{"a", "c"}));
    list.removeWhere([](const Item &i) { return i.name == QLatin1String("a"); });
    EXPECT_EQ(names(list.visibleItems()), QStringList{"c"});
    // An empty function means no filter. The hidden "z" and "b" come back, but "a" does not,
    // because removeWhere took it out of the source list.
    list.setFilter({});
    EXPECT_EQ(names(list.visibleItems()), (QStringList{"z", "b", "c"}));
    EXPECT_EQ(calls, 6);
}

TEST_F(StatefulListManagerTest, SetCopiesTheCallersList)
{
    QList<Item> mine{{1, QStringLiteral("a")}};
    list.set(mine);
    mine.append({2, QStringLiteral("b")});
    // The add makes the manager publish again from its source list. Had that list followed the
    // caller's, "b" would show up here.
    list.add({0, QStringLiteral("z")});
    EXPECT_EQ(names(list.visibleItems()), (QStringList{"z", "a"}));
}

TEST_F(StatefulListManagerTest, FilterHidingEverythingStillLetsFirstWhereOrNullFindInInsertionOrder)
{
    // Insertion order and rank order differ on purpose. Both items have a rank above 0, so finding
    // "late" proves that the search walks the source list and not the sorted view, where "early"
    // would come first.
    list.set({{5, QStringLiteral("late")}, {1, QStringLiteral("early")}});
    list.setFilter([](const Item &) { return false; });
    ASSERT_TRUE(list.state().hasData());
    EXPECT_TRUE(list.state().data()->isEmpty());
    const auto found = list.firstWhereOrNull([](const Item &i) { return i.rank > 0; });
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, QStringLiteral("late"));
    EXPECT_FALSE(list.firstWhereOrNull([](const Item &i) { return i.rank > 9; }));
}

// An emptied list is still data: a screen can tell "nothing there" from "not loaded yet".
TEST_F(StatefulListManagerTest, ClearPublishesAnEmptyDataState)
{
    list.set({{1, QStringLiteral("a")}});
    list.clear();
    EXPECT_FALSE(list.state().isLoading());
    ASSERT_TRUE(list.state().hasData());
    EXPECT_TRUE(list.state().data()->isEmpty());
}

// An error without a code reports status 0, and neither an error nor loading shows any items. The
// source survives both, so the later add publishes "a" together with "b" and ends the loading
// state.
TEST_F(StatefulListManagerTest, LoadingAndErrorStatesKeepTheSourceList)
{
    list.set({{1, QStringLiteral("a")}});
    list.setError(QStringLiteral("down"));
    EXPECT_EQ(list.state().statusCode(), 0);
    EXPECT_TRUE(list.visibleItems().isEmpty());
    list.setLoading();
    EXPECT_TRUE(list.state().isLoading());
    list.add({2, QStringLiteral("b")});
    EXPECT_EQ(names(list.visibleItems()), (QStringList{"a", "b"}));
}

TEST_F(StatefulListManagerTest, AFilterChangeLeavesALoadingOrErrorStateShownAndAppliesToTheNextList)
{
    list.set({{1, QStringLiteral("a")}, {2, QStringLiteral("b")}});
    list.setError(QStringLiteral("down"), 503);
    // Publishing the filtered list here would replace the error with data and lose the 503, so the
    // filter is only remembered until the next list arrives.
    list.setFilter([](const Item &i) { return i.rank == 2; });
    EXPECT_EQ(list.state().statusCode(), 503);
    EXPECT_FALSE(list.state().hasData());
    list.setLoading();
    list.setFilter({});
    EXPECT_TRUE(list.state().isLoading());
    list.setFilter([](const Item &i) { return i.rank == 2; });
    // The last filter set during loading is the one that counts: rank 2 passes, rank 3 is hidden.
    list.set({{2, QStringLiteral("b")}, {3, QStringLiteral("c")}});
    EXPECT_EQ(names(list.visibleItems()), QStringList{"b"});
}

TEST_F(StatefulListManagerTest, ErrorAndNonDataStatesFromAnotherState)
{
    // The state comes from a different element type, int instead of Item. Only the error and its
    // status are taken over.
    list.setErrorState(DataState<int>::withError(QStringLiteral("gone"), 404));
    EXPECT_EQ(list.state().error().toString(), QStringLiteral("gone"));
    EXPECT_EQ(list.state().statusCode(), 404);

    int calls = 0;
    list.notifier().addListener([&] { ++calls; });
    // A data state of another type has no items for this list, so it is ignored. Only the loading
    // and error states that follow are counted, which gives 2.
    list.setNonDataState(DataState<int>::withData(1));
    EXPECT_EQ(calls, 0) << "a data state publishes nothing";
    list.setNonDataState(DataState<int>::loading());
    EXPECT_TRUE(list.state().isLoading());
    list.setNonDataState(DataState<int>::withError(QStringLiteral("x"), 499));
    EXPECT_EQ(list.state().statusCode(), 499);
    EXPECT_EQ(calls, 2);
}

// Disposing cuts off the listeners but not the source list, so a late add is stored without
// calling anyone.
TEST_F(StatefulListManagerTest, AfterDisposeContentChangesButNobodyIsNotified)
{
    int calls = 0;
    list.notifier().addListener([&] { ++calls; });
    list.dispose();
    list.add({1, QStringLiteral("a")});
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(list.firstWhereOrNull([](const Item &) { return true; }));
}

// ---- StatefulReactiveHashset ----

TEST(StatefulReactiveHashset, AddInLoadingStatePublishesJustTheNewElement)
{
    StatefulReactiveHashset<int> set;
    EXPECT_TRUE(set.state().isLoading());
    EXPECT_TRUE(set.add(4));
    EXPECT_EQ(set.state().data(), std::optional<QSet<int>>(QSet<int>{4}));
}

// The count moves only with the content: the first set makes 1, removing 1 makes 2 and clearing
// {2} makes 3. An equal set, adding a present element and clearing an empty set leave it
// unchanged.
TEST(StatefulReactiveHashset, PublishesOnlyRealChanges)
{
    StatefulReactiveHashset<int> set;
    int calls = 0;
    set.notifier().addListener([&] { ++calls; });
    EXPECT_FALSE(set.remove(1)) << "nothing to remove from a loading state";
    EXPECT_TRUE(set.state().isLoading());
    set.clear();
    EXPECT_EQ(calls, 0);

    set.set(QSet<int>{1, 2});
    set.set(QSet<int>{2, 1}); // same elements
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(set.add(1));
    EXPECT_TRUE(set.remove(1));
    EXPECT_EQ(calls, 2);
    // This snapshot is held across the clear. It still has to read {2} afterwards, so a change
    // must build a new set instead of editing the published one.
    const auto before = set.state();
    set.clear();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(set.state().data(), std::optional<QSet<int>>(QSet<int>{}));
    EXPECT_EQ(before.data(), std::optional<QSet<int>>(QSet<int>{2})) << "a published state never changes";
    set.clear();
    EXPECT_EQ(calls, 3);
}

// An empty set equals "no elements", yet it must be published from loading or error. Skipping it
// there would leave the old state standing for good.
TEST(StatefulReactiveHashset, InLoadingOrErrorStateAnySetIsPublished)
{
    StatefulReactiveHashset<int> set;
    set.set(QSet<int>{});
    ASSERT_TRUE(set.state().hasData());
    set.setError(QStringLiteral("x"), 500);
    EXPECT_EQ(set.state().statusCode(), 500);
    set.set(QSet<int>{});
    EXPECT_TRUE(set.state().hasData());
    set.setLoading();
    EXPECT_TRUE(set.add(1));
    EXPECT_EQ(set.state().data(), std::optional<QSet<int>>(QSet<int>{1}));
}

// ---- NetworkResponse ----

struct FakeRestResponse
{
    int status;
    std::optional<QString> bodyValue;
    std::optional<QString> errorValue;
    // The response shares no base class with NetworkResponse; the conversion relies on accessors
    // with these names.
    int statusCode() const { return status; }
    const std::optional<QString> &body() const { return bodyValue; }
    std::optional<QString> errorText() const { return errorValue; }
};

// The pair holds a status code and whether it counts as success.
class NetworkResponseFrom : public ::testing::TestWithParam<std::pair<int, bool>>
{
};

TEST_P(NetworkResponseFrom, SuccessIsStatus200To299)
{
    const auto [status, success] = GetParam();
    const auto r = NetworkResponse<QString>::from(
        FakeRestResponse{status, QStringLiteral("body"), success ? std::nullopt : std::optional(QStringLiteral("e"))});
    EXPECT_EQ(r.success, success);
    EXPECT_EQ(r.statusCode, status);
    EXPECT_EQ(r.body, std::optional(QStringLiteral("body")));
    EXPECT_EQ(r.error.has_value(), !success);
}

// 200 and 299 are the inner edges, 199 and 300 the outer ones. Status 0 is a failure too.
INSTANTIATE_TEST_SUITE_P(Statuses, NetworkResponseFrom,
                         ::testing::Values(std::pair{200, true}, std::pair{299, true}, std::pair{204, true},
                                           std::pair{199, false}, std::pair{300, false}, std::pair{304, false},
                                           std::pair{408, false}, std::pair{0, false}));

TEST(NetworkResponse, BuiltDirectlyAndWithoutBody)
{
    const NetworkResponse<int> timedOut(false, 408);
    EXPECT_FALSE(timedOut.success);
    EXPECT_FALSE(timedOut.error);
    EXPECT_FALSE(timedOut.body);

    // The void form needs no body, and a missing one does not turn 204 into a failure.
    const auto bodiless = NetworkResponse<void>::from(FakeRestResponse{204, std::nullopt, std::nullopt});
    EXPECT_TRUE(bodiless.success);
    EXPECT_EQ(bodiless.statusCode, 204);
}

/*
 * Checks a map that lists its entries in the order they were first inserted and whose copies are
 * independent snapshots. The tests go from plain inserts and removals to writes made while a copy
 * is alive, and end with enough removals to make the map compact its storage. Order, lookup by key
 * and size have to agree after each of these.
 */
#include "core/InsertionOrderedMap.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

using Map = InsertionOrderedMap<QString, int>;

QStringList keysOf(const Map &map)
{
    return map.keys();
}

TEST(InsertionOrderedMapTest, KeepsInsertionOrderAnAssignmentKeepsItsPlace)
{
    Map map;
    map.insert("c", 1);
    map.insert("a", 2);
    map.insert("b", 3);
    // The key exists, so the value changes from 2 to 20 and "a" stays in second place.
    map.insert("a", 20);
    EXPECT_EQ(keysOf(map), QStringList({"c", "a", "b"}));
    EXPECT_EQ(map.values(), QList<int>({1, 20, 3}));

    // Removed and put back: at the end.
    EXPECT_EQ(map.take("c"), 1);
    // A second take finds nothing and returns an empty optional.
    EXPECT_FALSE(map.take("c").has_value());
    map.insert("c", 4);
    EXPECT_EQ(keysOf(map), QStringList({"a", "b", "c"}));
    ASSERT_NE(map.find("b"), nullptr);
    EXPECT_EQ(*map.find("b"), 3);
    EXPECT_EQ(map.find("x"), nullptr);
    EXPECT_EQ(map.size(), 3);
}

TEST(InsertionOrderedMapTest, ACopyIsASnapshotThatNeverChanges)
{
    Map map;
    map.insert("a", 1);
    map.insert("b", 2);
    const Map snapshot = map;
    map.remove("a");
    map.insert("b", 5);
    map.insert("c", 3);
    EXPECT_EQ(keysOf(snapshot), QStringList({"a", "b"}));
    EXPECT_EQ(snapshot.values(), QList<int>({1, 2}));
    EXPECT_EQ(keysOf(map), QStringList({"b", "c"}));

    map.clear();
    EXPECT_TRUE(map.isEmpty());
    EXPECT_EQ(snapshot.size(), 2);
}

TEST(InsertionOrderedMapTest, AnEditChangesTheValueInPlaceAndNeverASnapshot)
{
    Map map;
    map.insert("a", 1);
    map.insert("b", 2);
    EXPECT_EQ(map.edit("x"), nullptr);
    const Map snapshot = map;
    // The storage may still be shared with the snapshot, so edit has to separate the two before it
    // returns a writable pointer. Without that, the 7 written below would show up in the snapshot.
    int *b = map.edit("b");
    ASSERT_NE(b, nullptr);
    *b = 7;
    EXPECT_EQ(map.values(), QList<int>({1, 7}));
    EXPECT_EQ(snapshot.values(), QList<int>({1, 2}));
    // No longer shared: the next edit changes the same value.
    EXPECT_EQ(map.edit("b"), map.find("b"));
}

TEST(InsertionOrderedMapTest, ManyRemovalsKeepOrderAndLookup)
{
    Map map;
    for (int i = 0; i < 1000; ++i)
        map.insert(QString::number(i), i);
    // Every key but the multiples of 7 goes, which squeezes the holes out
    // several times on the way.
    for (int i = 0; i < 1000; ++i) {
        // Of the 1000 keys, 143 stay (0, 7, ... 994) and 857 go.
        if (i % 7 != 0) {
            EXPECT_TRUE(map.remove(QString::number(i)));
        }
    }
    QList<int> expected;
    for (int i = 0; i < 1000; i += 7)
        expected.append(i);
    EXPECT_EQ(map.values(), expected);
    // Squeezing out holes moves the remaining entries, so a lookup that kept an old position would
    // find the wrong value or none.
    for (int i : expected) {
        ASSERT_NE(map.find(QString::number(i)), nullptr) << i;
        EXPECT_EQ(*map.find(QString::number(i)), i);
    }
    map.insert("new", -1);
    EXPECT_EQ(map.keys().last(), "new");
    EXPECT_EQ(map.size(), qsizetype(expected.size() + 1));
}

} // namespace

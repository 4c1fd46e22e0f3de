/*
 * Checks when ShownToastStorage writes its changes to disk and into which store. The test changes
 * toasts through the store registered in ServiceLocator, then opens a separate store on the same
 * folder to see what has really reached the file. Swapping the registered store midway shows that
 * pending changes stay with the store they were made under.
 */
#include "app/storage/SqliteKeyValueStore.h"
#include "core/KeyValueTable.h"
#include "core/ServiceLocator.h"
#include "platform/ShownToastStorage.h"

#include <QCoroTask>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QList<uint> idsOf(const QList<ShownToastStorage::Toast> &toasts)
{
    QList<uint> ids;
    for (const auto &toast : toasts)
        ids << toast.serverId;
    return ids;
}

// The ids a restarted program finds in the folder's file.
QList<uint> storedIn(const QString &folder)
{
    // A fresh store has none of the other store's unwritten changes, so it sees just what is on
    // disk.
    SqliteKeyValueStore store;
    EXPECT_TRUE(store.init(folder).ok());
    EXPECT_TRUE(store.openTableNow(ShownToastStorage::tableName).ok());
    QList<uint> ids;
    for (const QString &key : store.table(ShownToastStorage::tableName)->keys())
        ids << key.toUInt();
    // Keys are text, so the ids are sorted as numbers to compare with a fixed list.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::shared_ptr<SqliteKeyValueStore> storeIn(const QString &folder)
{
    auto store = std::make_shared<SqliteKeyValueStore>();
    EXPECT_TRUE(store->init(folder).ok());
    EXPECT_TRUE(store->openTableOnFirstUse(ShownToastStorage::tableName).ok());
    return store;
}

// Changes are read back at once and reach the file together a moment later,
// not at the end of each turn; a change made under one store never lands in
// the next one.
TEST(ShownToastStorageTest, ChangesAreReadAtOnceAndStoredTogetherAMomentLater)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first"));
    const QString second = dir.filePath(QStringLiteral("second"));
    ServiceLocator::reset();
    // Declared after dir, so it runs before the folder is deleted and also when an ASSERT leaves
    // the test early.
    const auto reset = qScopeGuard([] { ServiceLocator::reset(); });
    ServiceLocator::registerSingleton<KeyValueStore>(storeIn(first));
    const auto storedInFirst = [&first](QList<uint> ids) {
        // qWaitFor keeps the event loop running, which lets the delayed write happen, and returns
        // as soon as the ids match or after 5 seconds.
        return QTest::qWaitFor([&] { return storedIn(first) == ids; }, 5000);
    };

    const ShownToastStorage storage;
    storage.add(5, QStringLiteral("bus/:1.2"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(storedIn(first).isEmpty()) << "a turn's end does not write by itself";
    ASSERT_TRUE(storedInFirst({5}));
    storage.add(6, QStringLiteral("bus/:1.2"));
    QCoreApplication::processEvents();
    storage.add(7, QStringLiteral("bus/:1.2"));
    storage.remove(5);
    storage.remove(6);
    // Removing 6 and adding it again before the write must leave the later entry, with server
    // :1.3. Together the pending changes turn {5} into {6, 7}.
    storage.add(6, QStringLiteral("bus/:1.3"));
    QCoreApplication::processEvents();
    EXPECT_EQ(storedIn(first), (QList<uint>{5})) << "gathered over more than one turn";
    EXPECT_TRUE(storedInFirst({6, 7}));

    storage.add(8, QStringLiteral("bus/:1.2"));
    EXPECT_EQ(idsOf(storage.toasts()), (QList<uint>{6, 7, 8}));
    EXPECT_EQ(storage.toasts().at(0).server, QStringLiteral("bus/:1.3"));
    EXPECT_EQ(storedIn(first), (QList<uint>{6, 7, 8})) << "a read stores what it reads";

    // No events are processed before the store is swapped, so the removal of 7 is still pending.
    // Adding 9 must first settle it in the first file, giving {6, 8}.
    storage.remove(7);
    ServiceLocator::registerSingleton<KeyValueStore>(storeIn(second));
    storage.add(9, QStringLiteral("bus/:1.2"));
    EXPECT_EQ(storedIn(first), (QList<uint>{6, 8}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedIn(second) == QList<uint>{9}; }, 5000));
    // Checked again after the wait, in case a late write put 9 into the first file.
    EXPECT_EQ(storedIn(first), (QList<uint>{6, 8}));
    ServiceLocator::reset();
    EXPECT_TRUE(idsOf(storage.toasts()).isEmpty()) << "without a store nothing is kept";
}

} // namespace

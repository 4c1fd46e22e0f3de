/*
 * Keeps the ids of viewed notifications in one table of the shared key-value store. init opens the
 * collection and then the table, and the other calls reach that table through viewedTable. Without
 * a table, isViewed answers false and setViewed returns a failure.
 */
#include "pipeline/ViewedItemsStorage.h"

#include "core/DateTimeHelper.h"
#include "core/KeyValueStore.h"
#include "core/KeyValueTable.h"
#include "core/ServiceLocator.h"

const QString ViewedItemsStorage::collectionName = QStringLiteral("ReadItemsStorage");
const QString ViewedItemsStorage::tableName = QStringLiteral("notifications");

namespace {

// Looks the table up on each call, so no pointer to it is kept here beyond the life of the store.
KeyValueTable *viewedTable()
{
    auto store = ServiceLocator::tryGet<KeyValueStore>();
    return store ? store->table(ViewedItemsStorage::tableName) : nullptr;
}

} // namespace

ViewedItemsStorage &ViewedItemsStorage::instance()
{
    return ServiceLocator::processWide<ViewedItemsStorage>([] { return std::make_shared<ViewedItemsStorage>(); });
}

QCoro::Task<Outcome<>> ViewedItemsStorage::init()
{
    auto store = ServiceLocator::tryGet<KeyValueStore>();
    if (!store)
        co_return Outcome<>::failure(QStringLiteral("The key-value store is not set up"));
    auto opened = co_await store->openCollection(collectionName, QStringList(tableName));
    if (!opened.ok())
        co_return opened;
    co_return store->openTableOnFirstUse(tableName);
}

QCoro::Task<bool> ViewedItemsStorage::isViewed(QString id)
{
    const KeyValueTable *table = viewedTable();
    // Only the presence of an entry counts, not the minutes stored in it.
    co_return table && table->get(id).has_value();
}

QCoro::Task<Outcome<>> ViewedItemsStorage::setViewed(QString id, QDateTime time)
{
    KeyValueTable *table = viewedTable();
    if (!table)
        co_return Outcome<>::failure(QStringLiteral("The viewed-items table is not open"));
    const QVariant minutes = QVariant::fromValue(DateTimeHelper::getTotalMinutes(time));
    co_return co_await table->put(id, minutes);
}

#include "pipeline/ViewedItemsStorage.h"

#include "app/KeyValueStore.h"
#include "core/ServiceLocator.h"

const QString ViewedItemsStorage::collectionName = QStringLiteral("ReadItemsStorage");
const QString ViewedItemsStorage::tableName = QStringLiteral("notifications");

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
    co_return co_await store->openTable(tableName);
}

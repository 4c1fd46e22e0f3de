/*
 * Opens the key-value store step by step and stops at the first step that fails, handing that
 * failure to the caller. The order matters: the folder and the record adapter come before the
 * tables, and the store is registered only when its own tables are set up. The viewed items and
 * the sounds are initialised last, when KeyValueStore can already be found in the locator.
 */
#include "startup/StorageMgr.h"

#include "app/storage/ConnectionInfoStorage.h"
#include "app/storage/SessionStoreTrust.h"
#include "app/storage/SqliteKeyValueStore.h"
#include "core/DeviceInfoStorage.h"
#include "core/PathProviderMgr.h"
#include "core/ServiceLocator.h"
#include "pipeline/NotificationSoundMetadataAdapter.h"
#include "pipeline/SoundStorage.h"
#include "pipeline/ViewedItemsStorage.h"
#include "platform/ShownToastStorage.h"

const QString StorageMgr::folderName = QStringLiteral("KorimbaStore");

StorageMgr &StorageMgr::instance()
{
    return ServiceLocator::processWide<StorageMgr>([] { return std::make_shared<StorageMgr>(); });
}

QCoro::Task<Outcome<>> StorageMgr::init()
{
    const QString documents = co_await PathProviderMgr::instance().getAppDocumentsPath();
    if (documents.isEmpty())
        co_return Outcome<>::failure(QStringLiteral("No application documents folder"));

    // Held only by this coroutine until it is registered below, so a failure before that registers
    // nothing.
    auto store = std::make_shared<SqliteKeyValueStore>();
    auto step = store->init(documents + QLatin1Char('/') + folderName);
    if (!step.ok())
        co_return step;

    step = store->registerAdapter(std::make_shared<NotificationSoundMetadataAdapter>());
    if (!step.ok())
        co_return step;

    // The start-up itself reads these two, so they open now and a file that
    // cannot be opened ends the start; the rest open on their first use.
    for (const QString &name : {DeviceInfoStorage::tableName, ConnectionInfoStorage::tableName}) {
        step = store->openTableNow(name);
        if (!step.ok())
            co_return step;
    }
    for (const QString &name : {SessionStoreTrust::tableName(), ShownToastStorage::tableName}) {
        step = store->openTableOnFirstUse(name);
        if (!step.ok())
            co_return step;
    }
    // A failure in either of the two steps below is returned with the store already registered.
    ServiceLocator::registerSingleton<KeyValueStore>(store);

    step = co_await ViewedItemsStorage::instance().init();
    if (!step.ok())
        co_return step;
    co_return co_await SoundStorage::instance().init();
}

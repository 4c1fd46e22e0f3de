#include "pipeline/SoundStorage.h"

#include "core/KeyValueStore.h"
#include "core/ServiceLocator.h"

const QString SoundStorage::collectionName = QStringLiteral("SoundStorage");
const QString SoundStorage::metadataTableName = QStringLiteral("sound_metadata");
const QString SoundStorage::audioDataTableName = QStringLiteral("sound_audio_data");
const QString SoundStorage::dataStateTableName = QStringLiteral("sound_data_state");

SoundStorage &SoundStorage::instance()
{
    return ServiceLocator::processWide<SoundStorage>([] { return std::make_shared<SoundStorage>(); });
}

QCoro::Task<Outcome<>> SoundStorage::init()
{
    auto store = ServiceLocator::tryGet<KeyValueStore>();
    if (!store)
        co_return Outcome<>::failure(QStringLiteral("The key-value store is not set up"));
    QStringList inCollection;
    inCollection << metadataTableName << audioDataTableName;
    auto opened = co_await store->openCollection(collectionName, inCollection);
    if (!opened.ok())
        co_return opened;
    const QStringList tables = inCollection + QStringList(dataStateTableName);
    for (const QString &name : tables) {
        opened = co_await store->openTable(name);
        if (!opened.ok())
            co_return opened;
    }
    co_return Outcome<>::success();
}

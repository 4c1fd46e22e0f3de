/*
 * Keeps the alert sounds in three tables of the key-value store: metadata, audio bytes and the
 * update id. The class holds no state of its own; each operation finds its table by name through
 * the service locator, so init has to open the tables first. The single-value reads answer a
 * missing table, a missing key or a value of the wrong type with none, while the writes return a
 * failure outcome. A sound has the same key in the metadata and audio tables, and saving or
 * deleting one stops at the first step that fails.
 */
#include "pipeline/SoundStorage.h"

#include "core/KeyValueStore.h"
#include "core/KeyValueTable.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"

const QString SoundStorage::collectionName = QStringLiteral("SoundStorage");
const QString SoundStorage::metadataTableName = QStringLiteral("sound_metadata");
const QString SoundStorage::audioDataTableName = QStringLiteral("sound_audio_data");
const QString SoundStorage::dataStateTableName = QStringLiteral("sound_data_state");
const QString SoundStorage::lastUpdateIdKey = QStringLiteral("last_update_id");

namespace {

// Null stands for a missing store as well as a missing table, so callers need one check; the "not
// open" failure can therefore also mean that no store is set up.
KeyValueTable *tableNamed(const QString &name)
{
    auto store = ServiceLocator::tryGet<KeyValueStore>();
    return store ? store->table(name) : nullptr;
}

QString keyOf(int id)
{
    return QString::number(id);
}

Outcome<> notOpen(const QString &table)
{
    return Outcome<>::failure(QStringLiteral("The table %1 is not open").arg(table));
}

} // namespace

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
    // Only the metadata and audio tables are named as part of the collection; the loop below then
    // opens these two and the update id's table, and the first failure ends init.
    auto opened = co_await store->openCollection(collectionName, inCollection);
    if (!opened.ok())
        co_return opened;
    const QStringList tables = inCollection + QStringList(dataStateTableName);
    for (const QString &name : tables) {
        opened = store->openTableOnFirstUse(name);
        if (!opened.ok())
            co_return opened;
    }
    co_return Outcome<>::success();
}

QCoro::Task<QList<NotificationSoundMetadata>> SoundStorage::getAllSounds()
{
    QList<NotificationSoundMetadata> sounds;
    QStringList failures;
    QStringList unreadable;
    if (const KeyValueTable *table = tableNamed(metadataTableName)) {
        for (const QString &key : table->keys()) {
            const std::optional<QVariant> value = table->get(key);
            // The exact type is checked because QVariant's value() does not fail on a foreign
            // type: it would return a default-constructed sound, which would pass for a real one.
            if (!value || value->metaType() != QMetaType::fromType<NotificationSoundMetadata>()) {
                // Skipped, so the sounds behind it still play; removed, so it
                // does not come back at every start.
                failures << QStringLiteral("the value under key %1 is not a sound").arg(key);
                // Only noted here and removed after the loop, so that the table does not change
                // while its keys are being walked.
                unreadable << key;
                continue;
            }
            sounds.append(value->value<NotificationSoundMetadata>());
        }
    } else {
        failures << notOpen(metadataTableName).error().value_or(QString());
    }
    // The key is used as it was found, not rebuilt from an id, so a record whose key is not a
    // number is removed too. A failed removal is noted and the loop goes on, so the audio is still
    // tried when the metadata could not be removed.
    for (const QString &key : std::as_const(unreadable)) {
        for (const QString &name : {metadataTableName, audioDataTableName}) {
            if (KeyValueTable *table = tableNamed(name)) {
                const Outcome<> removed = co_await table->remove(key);
                if (!removed.ok())
                    failures << removed.error().value_or(QString());
            }
        }
    }
    // Reached by a table that is not open, an unreadable value or a failed removal alike; the
    // readable sounds are still returned.
    if (!failures.isEmpty()) {
        // The next check downloads everything again, the skipped sound too.
        co_await setLastUpdateId(QString());
        Logger::instance().log(QStringLiteral("Error getting all sounds: {exception}"), {failures.join(QStringLiteral("; "))},
                               AppLogLevel::error);
    }
    co_return sounds;
}

QCoro::Task<std::optional<NotificationSoundMetadata>> SoundStorage::getSoundMetadata(int id)
{
    const KeyValueTable *table = tableNamed(metadataTableName);
    const std::optional<QVariant> value = table ? table->get(keyOf(id)) : std::nullopt;
    // An absent record and one of the wrong type look the same to the caller; unlike getAllSounds,
    // this read leaves the bad record in place.
    if (!value || value->metaType() != QMetaType::fromType<NotificationSoundMetadata>())
        co_return std::nullopt;
    co_return value->value<NotificationSoundMetadata>();
}

QCoro::Task<std::optional<QByteArray>> SoundStorage::getAudioSound(int id)
{
    const KeyValueTable *table = tableNamed(audioDataTableName);
    const std::optional<QVariant> value = table ? table->get(keyOf(id)) : std::nullopt;
    // Without the type check, toByteArray would convert a stored string to bytes and hand it out
    // as audio.
    if (!value || value->metaType() != QMetaType::fromType<QByteArray>())
        co_return std::nullopt;
    co_return value->toByteArray();
}

// When storing the bytes fails, the metadata is left untouched and that failure is returned.
QCoro::Task<Outcome<>> SoundStorage::saveSoundDetails(NotificationSoundMetadata metadata, QByteArray bytes)
{
    auto stored = co_await setAudioSound(metadata.id, std::move(bytes));
    if (!stored.ok())
        co_return stored;
    co_return co_await updateSoundMetadata(std::move(metadata));
}

// Writes the record alone, replacing the one under the same id; the audio stays as it is, so a
// change of the sound itself goes through saveSoundDetails.
QCoro::Task<Outcome<>> SoundStorage::updateSoundMetadata(NotificationSoundMetadata metadata)
{
    KeyValueTable *table = tableNamed(metadataTableName);
    if (!table)
        co_return notOpen(metadataTableName);
    co_return co_await table->put(keyOf(metadata.id), QVariant::fromValue(metadata));
}

QCoro::Task<Outcome<>> SoundStorage::setAudioSound(int id, QByteArray bytes)
{
    KeyValueTable *table = tableNamed(audioDataTableName);
    if (!table)
        co_return notOpen(audioDataTableName);
    co_return co_await table->put(keyOf(id), QVariant::fromValue(bytes));
}

QCoro::Task<Outcome<>> SoundStorage::deleteSound(int id)
{
    // Both tables are looked up before anything is removed, so a table that is not open cannot
    // leave a sound half deleted. A failed removal of the audio still can: the record is gone by
    // then and the bytes remain.
    KeyValueTable *metadata = tableNamed(metadataTableName);
    KeyValueTable *audio = tableNamed(audioDataTableName);
    if (!metadata)
        co_return notOpen(metadataTableName);
    if (!audio)
        co_return notOpen(audioDataTableName);
    auto removed = co_await metadata->remove(keyOf(id));
    if (!removed.ok())
        co_return removed;
    co_return co_await audio->remove(keyOf(id));
}

QCoro::Task<std::optional<QString>> SoundStorage::getLastUpdateId()
{
    const KeyValueTable *table = tableNamed(dataStateTableName);
    const std::optional<QVariant> value = table ? table->get(lastUpdateIdKey) : std::nullopt;
    if (!value || value->metaType() != QMetaType::fromType<QString>())
        co_return std::nullopt;
    co_return value->toString();
}

QCoro::Task<Outcome<>> SoundStorage::setLastUpdateId(QString updateId)
{
    KeyValueTable *table = tableNamed(dataStateTableName);
    if (!table)
        co_return notOpen(dataStateTableName);
    co_return co_await table->put(lastUpdateIdKey, updateId);
}

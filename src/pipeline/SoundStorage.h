#pragma once

#include "core/Outcome.h"
#include "pipeline/NotificationSoundMetadata.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// The local copy of the alert sounds in the key-value store: each sound's
// metadata and audio bytes by sound id (in decimal), and the server's update
// id of the copy. Lives as long as the process; the copy survives restarts.
class SoundStorage
{
public:
    static const QString collectionName;
    static const QString metadataTableName;
    static const QString audioDataTableName;
    static const QString dataStateTableName;
    static const QString lastUpdateIdKey;

    static SoundStorage &instance();

    // Opens the collection with its two tables, then the data-state table;
    // run last by StorageMgr::init.
    QCoro::Task<Outcome<>> init();

    // Every readable record in the store's key order. A record that cannot
    // be read is skipped and removed with its audio; then, as when the table
    // cannot be read at all, the update id is emptied, so that the next check
    // rebuilds the copy.
    QCoro::Task<QList<NotificationSoundMetadata>> getAllSounds();
    QCoro::Task<std::optional<NotificationSoundMetadata>> getSoundMetadata(int id);
    QCoro::Task<std::optional<QByteArray>> getAudioSound(int id);

    // The bytes first, then the record: a copy interrupted in between still
    // holds the old version, so the next update fetches the sound again
    // instead of pairing the new version with the old audio.
    QCoro::Task<Outcome<>> saveSoundDetails(NotificationSoundMetadata metadata, QByteArray bytes);
    QCoro::Task<Outcome<>> updateSoundMetadata(NotificationSoundMetadata metadata);
    QCoro::Task<Outcome<>> setAudioSound(int id, QByteArray bytes);
    // The record, then the bytes.
    QCoro::Task<Outcome<>> deleteSound(int id);

    // None when no update id is stored.
    QCoro::Task<std::optional<QString>> getLastUpdateId();
    QCoro::Task<Outcome<>> setLastUpdateId(QString updateId);
};

#pragma once

#include "core/Outcome.h"

#include <QCoroTask>
#include <QString>

// The local copy of the alert sounds in the key-value store: each sound's
// metadata and audio bytes by sound id, and the server's update id of the copy.
class SoundStorage
{
public:
    static const QString collectionName;
    static const QString metadataTableName;
    static const QString audioDataTableName;
    static const QString dataStateTableName;

    static SoundStorage &instance();

    // Opens the collection with its two tables, then the data-state table;
    // run last by StorageMgr::init.
    QCoro::Task<Outcome<>> init();
};

#pragma once

#include "core/Outcome.h"

#include <QCoroTask>
#include <QString>

// Opens the key-value store once at start-up, before anything reads it: its
// folder under the documents directory, the record adapters, the tables of
// the shell, then the stores of the notification pipeline.
class StorageMgr
{
public:
    static const QString folderName;
    static const QString keyValueTableName;

    static StorageMgr &instance();

    // Registers the open store with the service locator as KeyValueStore.
    // A failure ends start-up.
    QCoro::Task<Outcome<>> init();
};

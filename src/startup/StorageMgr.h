#pragma once

#include "core/Outcome.h"

#include <QCoroTask>
#include <QString>

// Sets up the key-value store once at start-up, before anything reads it: its
// folder under the documents directory, the record adapters, the tables the
// start-up reads (opened now), then the other tables of the shell and the
// stores of the notification pipeline (opened on first use, each file then
// created and synced).
class StorageMgr
{
public:
    static const QString folderName;

    static StorageMgr &instance();

    // Registers the open store with the service locator as KeyValueStore.
    // A failure ends start-up.
    QCoro::Task<Outcome<>> init();
};

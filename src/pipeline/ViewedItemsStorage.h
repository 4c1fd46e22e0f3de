#pragma once

#include "core/Outcome.h"

#include <QCoroTask>
#include <QString>

// The notifications this device has reported as viewed, kept in the
// key-value store so that a restart does not report them again.
class ViewedItemsStorage
{
public:
    static const QString collectionName;
    static const QString tableName;

    static ViewedItemsStorage &instance();

    // Opens the collection and its table; run by StorageMgr::init after the
    // store itself is set up, before anything else uses this storage.
    QCoro::Task<Outcome<>> init();
};

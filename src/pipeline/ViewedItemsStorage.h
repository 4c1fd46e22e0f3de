#pragma once

#include "core/Outcome.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>

// The notifications this device has reported as viewed, kept in the
// key-value store so that a restart does not report them again: the minutes
// since 1970 of each report under the notification's id. Entries are never
// removed.
class ViewedItemsStorage
{
public:
    static const QString collectionName;
    static const QString tableName;

    static ViewedItemsStorage &instance();

    // Opens the collection and its table; run by StorageMgr::init after the
    // store itself is set up, before anything else uses this storage.
    QCoro::Task<Outcome<>> init();

    // True when anything is stored under the id.
    QCoro::Task<bool> isViewed(QString id);
    QCoro::Task<Outcome<>> setViewed(QString id, QDateTime time);
};

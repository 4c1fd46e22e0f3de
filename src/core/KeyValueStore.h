#pragma once

#include "core/Outcome.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

class KeyValueTable;

// The key-value store of local, non-secret data, registered with the service
// locator by StorageMgr::init. Tables are opened once and stay open; a
// collection groups tables kept together (one file on disk). A table may be
// opened at once or on its first use.
class KeyValueStore
{
public:
    virtual ~KeyValueStore() = default;

    // The open table of that name, or null. A table declared with
    // openTableOnFirstUse opens here; when it cannot, the error is logged
    // and the answer is null (the next call tries again).
    virtual KeyValueTable *table(const QString &name) = 0;

    // Declares the collection and the tables that belong to it.
    virtual QCoro::Task<Outcome<>> openCollection(QString collection, QStringList tableNames) = 0;
    // Opens a table (in its collection when one declared it) and loads it.
    virtual QCoro::Task<Outcome<>> openTable(QString name) = 0;
    // Checks the name and leaves the opening (file, table, load) to the
    // first table() call for it.
    virtual Outcome<> openTableOnFirstUse(const QString &name) = 0;
};

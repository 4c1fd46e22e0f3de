/*
 * Keeps named tables in memory and creates each on first use, with table() and both single-table
 * open calls going through tableNamed(). Opening a collection creates nothing.
 */
#include "support/InMemoryKeyValueStore.h"

namespace testsupport {

KeyValueTable *InMemoryKeyValueStore::table(const QString &name)
{
    return &tableNamed(name);
}

QCoro::Task<Outcome<>> InMemoryKeyValueStore::openCollection(QString, QStringList)
{
    co_return Outcome<>::success();
}

QCoro::Task<Outcome<>> InMemoryKeyValueStore::openTable(QString name)
{
    tableNamed(name);
    co_return Outcome<>::success();
}

Outcome<> InMemoryKeyValueStore::openTableOnFirstUse(const QString &name)
{
    tableNamed(name);
    return Outcome<>::success();
}

InMemoryKeyValueTable &InMemoryKeyValueStore::tableNamed(const QString &name)
{
    // A new name yields a null pointer here, filled just below; later calls get the same table
    // with its contents.
    auto &table = _tables[name];
    if (!table)
        table = std::make_shared<InMemoryKeyValueTable>();
    return *table;
}

} // namespace testsupport

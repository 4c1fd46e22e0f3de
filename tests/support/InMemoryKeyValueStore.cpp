#include "support/InMemoryKeyValueStore.h"

namespace testsupport {

KeyValueTable *InMemoryKeyValueStore::table(const QString &name)
{
    return &tableNamed(name);
}

InMemoryKeyValueTable &InMemoryKeyValueStore::tableNamed(const QString &name)
{
    auto &table = _tables[name];
    if (!table)
        table = std::make_shared<InMemoryKeyValueTable>();
    return *table;
}

} // namespace testsupport

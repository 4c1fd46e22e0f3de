#pragma once

#include "core/KeyValueStore.h"
#include "support/InMemoryKeyValueTable.h"

#include <QHash>
#include <memory>

namespace testsupport {

// A key-value store whose tables exist on first request. One store stands
// for the files on disk: a new DeviceInfoMgr over the same store is a restart.
class InMemoryKeyValueStore : public KeyValueStore
{
public:
    KeyValueTable *table(const QString &name) override;
    QCoro::Task<Outcome<>> openCollection(QString collection, QStringList tableNames) override;
    QCoro::Task<Outcome<>> openTable(QString name) override;
    Outcome<> openTableOnFirstUse(const QString &name) override;
    InMemoryKeyValueTable &tableNamed(const QString &name);

private:
    QHash<QString, std::shared_ptr<InMemoryKeyValueTable>> _tables;
};

} // namespace testsupport

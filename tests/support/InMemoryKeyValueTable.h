#pragma once

#include "core/KeyValueTable.h"

#include <QMap>

namespace testsupport {

class InMemoryKeyValueTable : public KeyValueTable
{
public:
    std::optional<QVariant> get(const QString &key) const override;
    QStringList keys() const override;
    QCoro::Task<Outcome<>> put(QString key, QVariant value) override;
    QCoro::Task<Outcome<>> putAll(Entries entries) override;
    QCoro::Task<Outcome<>> remove(QString key) override;
    QCoro::Task<Outcome<>> write(Entries entries, QStringList removedKeys) override;

    QMap<QString, QVariant> values;
    // When set, every write fails with this text and changes nothing.
    std::optional<QString> putError;
};

} // namespace testsupport

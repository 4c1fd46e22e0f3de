#pragma once

#include "app/KeyValueTable.h"

#include <QHash>

namespace testsupport {

class InMemoryKeyValueTable : public KeyValueTable
{
public:
    std::optional<QVariant> get(const QString &key) const override;
    QCoro::Task<Outcome<>> put(QString key, QVariant value) override;

    QHash<QString, QVariant> values;
    // When set, put fails with this text and stores nothing.
    std::optional<QString> putError;
};

} // namespace testsupport

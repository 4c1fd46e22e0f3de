#pragma once

#include "core/Outcome.h"

#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <optional>

// One named table of the key-value store: values under text keys, reads
// served from memory once the table is open.
class KeyValueTable
{
public:
    virtual ~KeyValueTable() = default;

    virtual std::optional<QVariant> get(const QString &key) const = 0;
    virtual QCoro::Task<Outcome<>> put(QString key, QVariant value) = 0;
};

#pragma once

#include "core/Outcome.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// One named table of the key-value store: values under text keys, reads
// served from memory once the table is open. A write that fails leaves the
// table as it was.
class KeyValueTable
{
public:
    using Entries = QList<QPair<QString, QVariant>>;

    virtual ~KeyValueTable() = default;

    virtual std::optional<QVariant> get(const QString &key) const = 0;
    // Every key, in the store's key order.
    virtual QStringList keys() const = 0;

    virtual QCoro::Task<Outcome<>> put(QString key, QVariant value) = 0;
    // All the entries in one write: either all are stored or none.
    virtual QCoro::Task<Outcome<>> putAll(Entries entries) = 0;
    // Removing a key that is not there succeeds.
    virtual QCoro::Task<Outcome<>> remove(QString key) = 0;
    // The entries stored and the keys removed in one write: all or nothing.
    // A key in both is stored.
    virtual QCoro::Task<Outcome<>> write(Entries entries, QStringList removedKeys) = 0;
};

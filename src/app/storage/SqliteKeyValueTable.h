#pragma once

#include "core/KeyValueTable.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>
#include <optional>

class KeyValueCodec;

// A table of the key-value store in an SQLite file: one row per key with the
// value's type id and its stored form. The whole table is loaded on open and
// reads come from memory; every write goes to the file first and reaches
// memory only once the file has it.
class SqliteKeyValueTable : public KeyValueTable
{
public:
    // `connectionName` names an open QSqlDatabase connection that outlives
    // the table; `name` must already be a checked table name.
    SqliteKeyValueTable(QString name, QString connectionName, std::shared_ptr<const KeyValueCodec> codec);

    const QString &name() const { return _name; }

    // Creates the table when missing and loads its rows. A row that cannot be
    // read back is left in the file and skipped, with a console warning.
    Outcome<> load();

    std::optional<QVariant> get(const QString &key) const override;
    QStringList keys() const override;
    QCoro::Task<Outcome<>> put(QString key, QVariant value) override;
    QCoro::Task<Outcome<>> putAll(Entries entries) override;
    QCoro::Task<Outcome<>> remove(QString key) override;
    QCoro::Task<Outcome<>> write(Entries entries, QStringList removedKeys) override;

    // The same writes, done at once; the tasks above wrap these.
    Outcome<> putNow(const QString &key, const QVariant &value);
    Outcome<> putAllNow(const Entries &entries);
    Outcome<> removeNow(const QString &key);
    Outcome<> writeNow(const Entries &entries, const QStringList &removedKeys);

private:
    // A write statement, parsed once for all writes; none, with `error`,
    // when it does not parse (tried again at the next write).
    QSqlQuery *_prepared(std::optional<QSqlQuery> &statement, const QString &sql, QSqlError &error);

    QString _name;
    QString _connectionName;
    std::shared_ptr<const KeyValueCodec> _codec;
    QMap<QString, QVariant> _values;
    std::optional<QSqlQuery> _insert;
    std::optional<QSqlQuery> _delete;
};

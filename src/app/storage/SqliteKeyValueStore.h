#pragma once

#include "core/KeyValueStore.h"

#include <QHash>
#include <QSet>
#include <map>
#include <memory>

class KeyValueCodec;
class KeyValueRecordAdapter;
class SqliteKeyValueTable;

// The key-value store in SQLite files under one folder: a collection is one
// file holding its tables; a table outside any collection has a file of its
// own. Each file gets a database connection of a name unique in the process.
// Table and collection names are fixed names of the program; anything other
// than letters, digits and "_" is refused. A file is opened with the first of
// its tables to open, so declaring a collection touches no file.
class SqliteKeyValueStore : public KeyValueStore
{
public:
    SqliteKeyValueStore();
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore &) = delete;
    SqliteKeyValueStore &operator=(const SqliteKeyValueStore &) = delete;

    // Uses the folder, creating it when missing.
    Outcome<> init(const QString &folderPath);
    const QString &folderPath() const { return _folder; }

    // Record adapters are registered before the tables that hold them open.
    Outcome<> registerAdapter(std::shared_ptr<const KeyValueRecordAdapter> adapter);

    KeyValueTable *table(const QString &name) override;
    QCoro::Task<Outcome<>> openCollection(QString collection, QStringList tableNames) override;
    QCoro::Task<Outcome<>> openTable(QString name) override;
    Outcome<> openTableOnFirstUse(const QString &name) override;

    Outcome<> openCollectionNow(const QString &collection, const QStringList &tableNames);
    Outcome<> openTableNow(const QString &name);

    static bool isValidName(const QString &name);
    // The database file that holds the table.
    QString filePathOf(const QString &tableName) const;

private:
    Outcome<QString> _connectionFor(const QString &fileBase);

    QString _folder;
    std::shared_ptr<KeyValueCodec> _codec;
    quint64 _serial;
    QHash<QString, QString> _connections;  // file base name -> connection name
    QHash<QString, QString> _collectionOf; // table name -> collection name
    QSet<QString> _onFirstUse;             // declared, not open yet
    QHash<QString, QString> _loggedFailures; // table name -> last open error logged
    std::map<QString, std::unique_ptr<SqliteKeyValueTable>> _tables;
};

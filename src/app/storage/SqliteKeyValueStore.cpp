/*
 * Maps table names to SQLite files and hands out the open tables. A name may first be declared,
 * either to a collection, which decides the file it shares, or for opening on first use.
 * openTableNow() then picks the file, finds or opens its connection, loads the table and keeps it
 * in _tables, where table() finds it. init() has to set the folder before anything is declared or
 * opened, and a collection must be declared before its tables open, because the file is chosen at
 * that moment.
 */
#include "app/storage/SqliteKeyValueStore.h"

#include "app/storage/KeyValueCodec.h"
#include "app/storage/SqliteKeyValueTable.h"
#include "core/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The first store gets 1, the next 2. The number goes into the connection names, which QtSql keeps
// in one registry for the whole process, so two stores can each have a file of the same base name.
quint64 nextSerial()
{
    static quint64 serial = 0;
    return ++serial;
}

const QString fileSuffix = QStringLiteral(".sqlite");

// A rollback journal syncs the disk three times a commit and makes and
// deletes a file each time: a burst of toasts, each written and removed,
// spent a quarter of the program's time there. A write-ahead log synced at
// its checkpoints keeps every commit through a crash of the program; a
// power loss may take the last ones back, never a half-written one. A file
// that cannot switch keeps its journal.
void useWriteAheadLog(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && query.next()
        && query.value(0).toString().compare(QStringLiteral("wal"), Qt::CaseInsensitive) == 0)
        query.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
}

} // namespace

SqliteKeyValueStore::SqliteKeyValueStore() : _codec(std::make_shared<KeyValueCodec>()), _serial(nextSerial()) {}

SqliteKeyValueStore::~SqliteKeyValueStore()
{
    // The tables go first, as their prepared statements still use the connections closed below.
    _tables.clear();
    // At process exit (the application object gone) QtSql's own registry may
    // already be destroyed; it closes its connections itself.
    if (!QCoreApplication::instance())
        return;
    for (const QString &connection : std::as_const(_connections)) {
        {
            // The inner block ends this handle before removeDatabase() runs, which expects no
            // handle to be left in use. Passing false looks the connection up without opening it.
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
}

// Succeeds once. A failed try leaves _folder empty, which is how the other methods tell that the
// store is not set up, so init() may be called again after a failure.
Outcome<> SqliteKeyValueStore::init(const QString &folderPath)
{
    if (!_folder.isEmpty())
        return Outcome<>::failure(QStringLiteral("The store is already set up at ") + _folder);
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return Outcome<>::failure(QStringLiteral("The SQLite driver of QtSql is not available"));
    const QString folder = QDir::cleanPath(folderPath);
    if (!QDir().mkpath(folder))
        return Outcome<>::failure(QStringLiteral("Cannot create the store folder ") + folder);
    _folder = folder;
    return Outcome<>::success();
}

Outcome<> SqliteKeyValueStore::registerAdapter(std::shared_ptr<const KeyValueRecordAdapter> adapter)
{
    return _codec->registerAdapter(std::move(adapter));
}

// The store owns the returned table, and the pointer stays good until the store is destroyed, as
// nothing else takes a table out of _tables. A name neither open nor declared for first use gives
// null with no attempt to open it. After a failed open the name stays declared, so the next call
// tries again.
KeyValueTable *SqliteKeyValueStore::table(const QString &name)
{
    if (const auto it = _tables.find(name); it != _tables.end())
        return it->second.get();
    if (!_onFirstUse.contains(name))
        return nullptr;
    const Outcome<> opened = openTableNow(name);
    if (!opened.ok()) {
        // Logged once per distinct error, not on every read that retries.
        const QString error = opened.error().value_or(QString());
        if (_loggedFailures.value(name) != error) {
            _loggedFailures.insert(name, error);
            Logger::instance().log(QStringLiteral("Cannot open the local store table {table}: {exception}"),
                                   {name, error}, AppLogLevel::error);
        }
        return nullptr;
    }
    return _tables.at(name).get();
}

// Only notes the name; the file is opened by the first table() call that asks for it, or earlier
// by openTableNow().
Outcome<> SqliteKeyValueStore::openTableOnFirstUse(const QString &name)
{
    if (!isValidName(name))
        return Outcome<>::failure(QStringLiteral("Invalid table name: ") + name);
    if (_folder.isEmpty())
        return Outcome<>::failure(QStringLiteral("The store is not set up"));
    if (!_tables.count(name))
        _onFirstUse.insert(name);
    return Outcome<>::success();
}

// There is no await inside, so the work runs straight through. The parameters are values because a
// coroutine keeps its own copies, while references could outlive what they refer to.
QCoro::Task<Outcome<>> SqliteKeyValueStore::openCollection(QString collection, QStringList tableNames)
{
    co_return openCollectionNow(collection, tableNames);
}

QCoro::Task<Outcome<>> SqliteKeyValueStore::openTable(QString name)
{
    co_return openTableNow(name);
}

// All names are checked before the first is recorded, so a refusal leaves _collectionOf as it was.
// Declaring a table again to the same collection is accepted, and a later call may add more tables
// to it.
Outcome<> SqliteKeyValueStore::openCollectionNow(const QString &collection, const QStringList &tableNames)
{
    if (!isValidName(collection))
        return Outcome<>::failure(QStringLiteral("Invalid collection name: ") + collection);
    for (const QString &name : tableNames) {
        if (!isValidName(name))
            return Outcome<>::failure(QStringLiteral("Invalid table name: ") + name);
        const QString current = _collectionOf.value(name);
        if (!current.isEmpty() && current != collection)
            return Outcome<>::failure(QStringLiteral("The table %1 already belongs to %2").arg(name, current));
        // Such a table already has a file of its own; giving it a collection now would make
        // filePathOf() name a file the table is not in.
        if (current.isEmpty() && _tables.count(name))
            return Outcome<>::failure(QStringLiteral("The table %1 is already open outside a collection").arg(name));
    }
    if (_folder.isEmpty())
        return Outcome<>::failure(QStringLiteral("The store is not set up"));
    for (const QString &name : tableNames)
        _collectionOf.insert(name, collection);
    return Outcome<>::success();
}

Outcome<> SqliteKeyValueStore::openTableNow(const QString &name)
{
    if (_tables.count(name))
        return Outcome<>::success();
    if (!isValidName(name))
        return Outcome<>::failure(QStringLiteral("Invalid table name: ") + name);
    const QString collection = _collectionOf.value(name);
    const QString fileBase = collection.isEmpty() ? name : collection;
    // Asked before _connectionFor(), which adds the entry. After a failed load it tells a
    // connection opened just now from one that other tables of the collection share.
    const bool fileWasOpen = _connections.contains(fileBase);
    auto connection = _connectionFor(fileBase);
    if (!connection.ok())
        return Outcome<>::failure(*connection.error());

    auto table = std::make_unique<SqliteKeyValueTable>(name, connection.value(), _codec);
    auto loaded = table->load();
    if (!loaded.ok()) {
        // Let go of a file opened for this table alone, so a later try
        // opens it afresh.
        if (!fileWasOpen) {
            // The table is destroyed first and the handle ends with its block, so neither still
            // uses the connection when it is removed.
            table.reset();
            {
                QSqlDatabase db = QSqlDatabase::database(connection.value(), false);
                db.close();
            }
            QSqlDatabase::removeDatabase(connection.value());
            _connections.remove(fileBase);
        }
        return loaded;
    }
    _tables.emplace(name, std::move(table));
    _onFirstUse.remove(name);
    _loggedFailures.remove(name);
    return Outcome<>::success();
}

// A letter, then at most 63 letters, digits or underscores: "users_2" passes, while "2users",
// "a-b" and an empty name do not. The name becomes part of a file path, so slashes and dots are
// refused.
bool SqliteKeyValueStore::isValidName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    return pattern.match(name).hasMatch();
}

// Only builds the path, whether or not the file exists. In the folder /data, the table "notes"
// gives /data/notes.sqlite, or /data/work.sqlite once it belongs to the collection "work".
QString SqliteKeyValueStore::filePathOf(const QString &tableName) const
{
    const QString collection = _collectionOf.value(tableName);
    return _folder + QLatin1Char('/') + (collection.isEmpty() ? tableName : collection) + fileSuffix;
}

// Tables of one collection get the same connection, found by the file's base name. A new one is
// recorded only after open() succeeds; a failed one is removed again once the block has ended its
// handle, so a later try can add the same name.
Outcome<QString> SqliteKeyValueStore::_connectionFor(const QString &fileBase)
{
    if (_folder.isEmpty())
        return Outcome<QString>::failure(QStringLiteral("The store is not set up"));
    const auto known = _connections.constFind(fileBase);
    if (known != _connections.constEnd())
        return Outcome<QString>::success(*known);

    const QString connection = QStringLiteral("korimba-store-%1-%2").arg(_serial).arg(fileBase);
    const QString path = _folder + QLatin1Char('/') + fileBase + fileSuffix;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open())
            error = QStringLiteral("Cannot open the store file %1: %2").arg(path, db.lastError().text());
        else
            useWriteAheadLog(db);
    }
    if (!error.isEmpty()) {
        QSqlDatabase::removeDatabase(connection);
        return Outcome<QString>::failure(error);
    }
    _connections.insert(fileBase, connection);
    return Outcome<QString>::success(connection);
}

/*
 * Holds one SQLite table wholly in memory and writes changes through to its file. load() decodes
 * the rows into a map, and get() and keys() read only that map. The various write methods all end
 * in writeNow(), which encodes the values, changes the rows and then changes the map, so a failed
 * write leaves the map as it was. load() has to come first, since it creates the table that the
 * write statements name.
 */
#include "app/storage/SqliteKeyValueTable.h"

#include "app/logging/LogMgr.h"
#include "app/storage/KeyValueCodec.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// SQL takes no bound parameter for a table name, so the name has to go into the text. A quote
// inside it is doubled: a"b becomes "a""b".
QString quoted(const QString &identifier)
{
    // Table names are checked constants of the program; quoting keeps them
    // identifiers whatever they are.
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString sqlError(const QString &what, const QSqlError &error)
{
    return what + QStringLiteral(": ") + error.text();
}

} // namespace

SqliteKeyValueTable::SqliteKeyValueTable(QString name, QString connectionName,
                                         std::shared_ptr<const KeyValueCodec> codec)
    : _name(std::move(name)), _connectionName(std::move(connectionName)), _codec(std::move(codec))
{
}

Outcome<> SqliteKeyValueTable::load()
{
    QSqlDatabase db = QSqlDatabase::database(_connectionName, false);
    QSqlQuery query(db);
    // The value column has no declared type, so SQLite stores what is bound to it without
    // converting it to text or to a number.
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (key TEXT PRIMARY KEY NOT NULL, "
                                   "type_id INTEGER NOT NULL, value)")
                        .arg(quoted(_name))))
        return Outcome<>::failure(sqlError(QStringLiteral("Cannot create the table ") + _name, query.lastError()));

    // The rows are read once from first to last, so the query need not cache them for going back.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT key, type_id, value FROM %1").arg(quoted(_name))))
        return Outcome<>::failure(sqlError(QStringLiteral("Cannot read the table ") + _name, query.lastError()));

    // Gathered aside and moved in at the end, so a query that fails above leaves the present
    // values untouched.
    QMap<QString, QVariant> values;
    while (query.next()) {
        const QString key = query.value(0).toString();
        auto decoded = _codec->decode(query.value(1).toInt(), query.value(2));
        if (!decoded.ok()) {
            LogMgr::logInternal(QStringLiteral("Skipping the stored value of key \"%1\" in table %2: %3")
                                    .arg(key, _name, decoded.error().value_or(QString())),
                                AppLogLevel::warning);
            continue;
        }
        values.insert(key, decoded.value());
    }
    _values = std::move(values);
    return Outcome<>::success();
}

// No value means the key is not in memory, which is also the answer for a row that load() skipped.
std::optional<QVariant> SqliteKeyValueTable::get(const QString &key) const
{
    const auto it = _values.constFind(key);
    if (it == _values.constEnd())
        return std::nullopt;
    return *it;
}

// In ascending order of the keys, as QMap sorts them, not in the order they were stored.
QStringList SqliteKeyValueTable::keys() const
{
    return _values.keys();
}

// This and the other tasks hold no await: the write itself is done in one go by the plain method
// they call.
QCoro::Task<Outcome<>> SqliteKeyValueTable::put(QString key, QVariant value)
{
    co_return putNow(key, value);
}

QCoro::Task<Outcome<>> SqliteKeyValueTable::putAll(Entries entries)
{
    co_return putAllNow(entries);
}

QCoro::Task<Outcome<>> SqliteKeyValueTable::remove(QString key)
{
    co_return removeNow(key);
}

Outcome<> SqliteKeyValueTable::putNow(const QString &key, const QVariant &value)
{
    return putAllNow({{key, value}});
}

Outcome<> SqliteKeyValueTable::putAllNow(const Entries &entries)
{
    return writeNow(entries, {});
}

QCoro::Task<Outcome<>> SqliteKeyValueTable::write(Entries entries, QStringList removedKeys)
{
    co_return writeNow(entries, removedKeys);
}

// Stores and removes as one step: either all of it reaches the file and then memory, or none does.
// With nothing to do it succeeds without touching the database.
Outcome<> SqliteKeyValueTable::writeNow(const Entries &entries, const QStringList &removedKeys)
{
    if (entries.isEmpty() && removedKeys.isEmpty())
        return Outcome<>::success();

    // Memory keeps each value in the form it is read back in after a restart
    // (an int comes back as a 64-bit integer, a record as a fresh copy).
    QList<KeyValueCodec::Encoded> encoded;
    QList<QVariant> readBack;
    encoded.reserve(entries.size());
    readBack.reserve(entries.size());
    // Every value is encoded and decoded back before the database is touched, so one that fails
    // either way refuses the whole call with nothing written.
    for (const auto &[key, value] : entries) {
        auto one = _codec->encode(value);
        if (!one.ok())
            return Outcome<>::failure(QStringLiteral("Cannot store key \"%1\" in table %2: %3")
                                          .arg(key, _name, one.error().value_or(QString())));
        auto back = _codec->decode(one.value().typeId, one.value().value);
        if (!back.ok())
            return Outcome<>::failure(QStringLiteral("Cannot store key \"%1\" in table %2: %3")
                                          .arg(key, _name, back.error().value_or(QString())));
        encoded.append(one.value());
        readBack.append(back.value());
    }

    QSqlDatabase db = QSqlDatabase::database(_connectionName, false);
    // A single statement is atomic in SQLite by itself, so a transaction is opened only for two or
    // more. One entry alone counts 1 and needs none; one entry and one removed key count 2.
    const bool batch = entries.size() + removedKeys.size() > 1;
    if (batch && !db.transaction())
        return Outcome<>::failure(sqlError(QStringLiteral("Cannot write the table ") + _name, db.lastError()));
    // Undoes what the batch has done so far. The error is passed in because rollback() may replace
    // the connection's own last error.
    const auto fail = [&](const QSqlError &error) {
        if (batch)
            db.rollback();
        return Outcome<>::failure(sqlError(QStringLiteral("Cannot write the table ") + _name, error));
    };

    // Removed first, so a key that is also stored ends up stored.
    QSqlError unprepared;
    if (!removedKeys.isEmpty()) {
        QSqlQuery *query = _prepared(_delete, QStringLiteral("DELETE FROM %1 WHERE key = ?"), unprepared);
        if (!query)
            return fail(unprepared);
        for (const QString &key : removedKeys) {
            query->addBindValue(key);
            if (!query->exec()) {
                // Copied before the reset destroys the query that holds it.
                const QSqlError error = query->lastError();
                // Made afresh next time, its bindings unknown.
                _delete.reset();
                return fail(error);
            }
        }
        // Ends this run of the statement but keeps it prepared for the next write.
        query->finish();
    }
    if (!entries.isEmpty()) {
        // REPLACE works through the primary key: a key already stored has its row replaced. A key
        // given twice in the entries ends with its last value, in the file and in the map alike,
        // as both are filled in the same order.
        QSqlQuery *query = _prepared(
            _insert, QStringLiteral("INSERT OR REPLACE INTO %1 (key, type_id, value) VALUES (?, ?, ?)"), unprepared);
        if (!query)
            return fail(unprepared);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // Bound by position, so the order must be that of the columns in the statement; after
            // exec() the positions start again for the next row.
            query->addBindValue(entries[i].first);
            query->addBindValue(encoded[i].typeId);
            query->addBindValue(encoded[i].value);
            if (!query->exec()) {
                const QSqlError error = query->lastError();
                _insert.reset();
                return fail(error);
            }
        }
        query->finish();
    }
    if (batch && !db.commit()) {
        // Read before rollback(), which may overwrite it.
        const auto error = db.lastError();
        db.rollback();
        return Outcome<>::failure(sqlError(QStringLiteral("Cannot write the table ") + _name, error));
    }

    // The file has everything by now. The map repeats the same order, removals before entries, so
    // both agree on a key that is in both lists.
    for (const QString &key : removedKeys)
        _values.remove(key);
    for (qsizetype i = 0; i < entries.size(); ++i)
        _values.insert(entries[i].first, readBack[i]);
    return Outcome<>::success();
}

// Removing a key that is not there succeeds: the DELETE matches no row and the map has nothing to
// take out.
Outcome<> SqliteKeyValueTable::removeNow(const QString &key)
{
    return writeNow({}, {key});
}

// Puts the quoted table name into the text at %1 and leaves each ? for the caller to bind. The
// statement is stored only when it parses, so a failure leaves it empty. The pointer leads into
// that optional and ends with its reset().
QSqlQuery *SqliteKeyValueTable::_prepared(std::optional<QSqlQuery> &statement, const QString &sql, QSqlError &error)
{
    if (!statement) {
        QSqlQuery query(QSqlDatabase::database(_connectionName, false));
        if (!query.prepare(sql.arg(quoted(_name)))) {
            error = query.lastError();
            return nullptr;
        }
        statement = std::move(query);
    }
    return &*statement;
}

/*
 * Moves a ConnectionInfo in and out of its key-value table by walking ConnectionInfo::fields,
 * which pairs each key with a member, so reading and writing agree on the names. Each call looks
 * the table up again, and a successful save is announced on one stream shared by all instances.
 */
#include "app/storage/ConnectionInfoStorage.h"

#include "core/KeyValueStore.h"
#include "core/KeyValueTable.h"
#include "core/MyStreamController.h"
#include "core/ServiceLocator.h"

const QString ConnectionInfoStorage::tableName = QStringLiteral("connection_info");

namespace {

KeyValueTable *connectionInfoTable()
{
    // Gives null when no store is registered, so both callers test the pointer before using it.
    auto store = ServiceLocator::tryGet<KeyValueStore>();
    return store ? store->table(ConnectionInfoStorage::tableName) : nullptr;
}

MyStreamController<ConnectionInfo> &saved()
{
    static MyStreamController<ConnectionInfo> controller;
    return controller;
}

} // namespace

ConnectionInfo ConnectionInfoStorage::connectionInfo() const
{
    ConnectionInfo info;
    const KeyValueTable *table = connectionInfoTable();
    if (!table)
        return info;
    for (const auto &[key, member] : ConnectionInfo::fields) {
        const auto value = table->get(QLatin1String(key));
        // Only texts are ever written here; anything else counts as absent.
        if (value && value->metaType().id() == QMetaType::QString)
            info.*member = value->toString();
    }
    return info;
}

QCoro::Task<Outcome<>> ConnectionInfoStorage::saveConnectionInfo(ConnectionInfo info) const
{
    KeyValueTable *table = connectionInfoTable();
    if (!table)
        co_return Outcome<>::failure(QStringLiteral("the table \"connection_info\" is not open"));
    KeyValueTable::Entries entries;
    for (const auto &[key, member] : ConnectionInfo::fields)
        entries.append({QLatin1String(key), info.*member});
    Outcome<> stored = co_await table->putAll(std::move(entries));
    // Announced only after a successful write. The entries hold their own copies, so info can be
    // moved away here.
    if (stored.ok())
        saved().add(std::move(info));
    co_return stored;
}

Stream<ConnectionInfo> ConnectionInfoStorage::onSaved()
{
    return saved().stream();
}

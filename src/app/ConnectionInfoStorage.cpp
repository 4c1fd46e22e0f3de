/*
 * Loads and saves the connection settings as text entries of one key-value table. Both directions
 * walk the same list of key and member pairs, so an entry added there is read and written alike.
 * The table is looked up again on each call; while it is missing, loading gives a default
 * ConnectionInfo and saving gives a failure.
 */
#include "app/ConnectionInfoStorage.h"

#include "app/KeyValueStore.h"
#include "app/KeyValueTable.h"
#include "core/ServiceLocator.h"

#include <array>

const QString ConnectionInfoStorage::tableName = QStringLiteral("connection_info");

namespace {

struct Field
{
    const char *key;
    QString ConnectionInfo::*member;
};

// The keys are what is stored, so renaming one leaves values saved under the old key unread. The
// array size must grow with the list.
const std::array<Field, 11> fields{{
    {"hostname", &ConnectionInfo::hostname},
    {"mqttUrl", &ConnectionInfo::mqttUrl},
    {"loggingUrl", &ConnectionInfo::loggingUrl},
    {"notificationUrl", &ConnectionInfo::notificationUrl},
    {"unifiedConsumerUrl", &ConnectionInfo::unifiedConsumerUrl},
    {"authenticationUrl", &ConnectionInfo::authenticationUrl},
    {"topologyUrl", &ConnectionInfo::topologyUrl},
    {"historyUrl", &ConnectionInfo::historyUrl},
    {"resourceUrl", &ConnectionInfo::resourceUrl},
    {"patientManagementUrl", &ConnectionInfo::patientManagementUrl},
    {"healthMonitorUrl", &ConnectionInfo::healthMonitorUrl},
}};

KeyValueTable *connectionInfoTable()
{
    auto store = ServiceLocator::tryGet<KeyValueStore>();
    return store ? store->table(ConnectionInfoStorage::tableName) : nullptr;
}

} // namespace

ConnectionInfo ConnectionInfoStorage::connectionInfo() const
{
    ConnectionInfo info;
    const KeyValueTable *table = connectionInfoTable();
    if (!table)
        return info;
    for (const Field &field : fields) {
        const auto value = table->get(QLatin1String(field.key));
        // Only texts are ever written here; anything else counts as absent.
        if (value && value->metaType().id() == QMetaType::QString)
            info.*field.member = value->toString();
    }
    return info;
}

QCoro::Task<Outcome<>> ConnectionInfoStorage::saveConnectionInfo(ConnectionInfo info) const
{
    KeyValueTable *table = connectionInfoTable();
    if (!table)
        co_return Outcome<>::failure(QStringLiteral("the table \"connection_info\" is not open"));
    KeyValueTable::Entries entries;
    // Empty members are written too, so a setting that was cleared replaces the one stored before.
    for (const Field &field : fields)
        entries.append({QLatin1String(field.key), info.*field.member});
    co_return co_await table->putAll(std::move(entries));
}

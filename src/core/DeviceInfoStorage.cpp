/*
 * Reads and writes one value, the device id, in a table of the key-value store. Both methods look
 * the table up anew on each call, so they work as soon as a store is registered and its table is
 * available.
 */
#include "core/DeviceInfoStorage.h"

#include "core/KeyValueStore.h"
#include "core/KeyValueTable.h"
#include "core/ServiceLocator.h"

const QString DeviceInfoStorage::tableName = QStringLiteral("device_info");
const QString DeviceInfoStorage::deviceIdKey = QStringLiteral("device_id");

namespace {
KeyValueTable *deviceInfoTable()
{
    auto store = ServiceLocator::tryGet<KeyValueStore>();
    return store ? store->table(DeviceInfoStorage::tableName) : nullptr;
}
} // namespace

QCoro::Task<std::optional<QString>> DeviceInfoStorage::getDeviceInfo() const
{
    KeyValueTable *table = deviceInfoTable();
    if (!table)
        co_return std::nullopt;
    const auto value = table->get(deviceIdKey);
    // A stored value of a type that has no text form counts as absent.
    if (!value || !value->canConvert<QString>())
        co_return std::nullopt;
    co_return value->toString();
}

QCoro::Task<Outcome<>> DeviceInfoStorage::saveDeviceInfo(QString deviceId) const
{
    KeyValueTable *table = deviceInfoTable();
    // Unlike the read, a save without a table reports a failure, so the caller learns that nothing
    // was stored.
    if (!table)
        co_return Outcome<>::failure(QStringLiteral("the table \"device_info\" is not open"));
    co_return co_await table->put(deviceIdKey, deviceId);
}

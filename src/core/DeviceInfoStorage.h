#pragma once

#include "core/Outcome.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// The stored device id: key "device_id" of the table "device_info" of the
// key-value store (found through the service locator).
class DeviceInfoStorage
{
public:
    static const QString tableName;
    static const QString deviceIdKey;

    // None when absent, or when the store is not open.
    QCoro::Task<std::optional<QString>> getDeviceInfo() const;
    QCoro::Task<Outcome<>> saveDeviceInfo(QString deviceId) const;
};

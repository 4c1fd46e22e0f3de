#pragma once

#include "core/DeviceInfoStorage.h"

#include <QCoroTask>
#include <QString>
#include <memory>

class DeviceInfoSource;

// This device's identity: the platform's identifier, else an id generated
// once and kept in the key-value store.
class DeviceInfoMgr
{
public:
    // Built on first use over the device-information source of
    // HardwareServiceFactory.
    static DeviceInfoMgr &instance();

    explicit DeviceInfoMgr(std::shared_ptr<DeviceInfoSource> deviceInfo, DeviceInfoStorage storage = {});

    // Establishes the device id; once per process (later calls keep it).
    QCoro::Task<void> init();

    // The empty text until init has established it.
    const QString &deviceId() const { return _deviceId; }

    // Logs the sign-in of `username` with the device's information.
    QCoro::Task<void> logAuthentication(QString username);

private:
    std::shared_ptr<DeviceInfoSource> _deviceInfo;
    QString _deviceId;
    DeviceInfoStorage _storage;
};

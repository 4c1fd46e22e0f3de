#pragma once

#include "platform/DeviceInfoSource.h"

#include <QUuid>

// Linux: the identifier is derived from the machine id (/etc/machine-id),
// which must not leave the machine as it is: a name-based UUID under our own
// namespace, stable per machine and shaped like a generated id.
class LinuxDeviceInfoSource : public DeviceInfoSource
{
public:
    static const QUuid deviceIdNamespace;

    explicit LinuxDeviceInfoSource(QString machineIdPath = QStringLiteral("/etc/machine-id"));

    QCoro::Task<Outcome<QString>> deviceIdentifier() override;
    QCoro::Task<Outcome<DeviceInfo>> deviceInfo() override;

    // The identifier for a machine id; empty for a blank one.
    static QString deriveDeviceId(const QString &machineId);

private:
    Outcome<QString> readDeviceId() const;

    const QString _machineIdPath;
};

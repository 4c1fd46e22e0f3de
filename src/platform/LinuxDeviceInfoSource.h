#pragma once

#include "platform/DeviceInfoSource.h"

#include <QUuid>

// Linux: the identifier is derived from the machine id (/etc/machine-id),
// which must not leave the machine as it is, and the user account: a
// name-based UUID under our own namespace, stable per account on one machine
// and shaped like a generated id. Two users of one workstation are two
// devices to the broker, whose client id it is.
class LinuxDeviceInfoSource : public DeviceInfoSource
{
public:
    static const QUuid deviceIdNamespace;

    // `account`: the user's numeric id unless given.
    explicit LinuxDeviceInfoSource(QString machineIdPath = QStringLiteral("/etc/machine-id"),
                                   QString account = currentAccount());

    QCoro::Task<Outcome<QString>> deviceIdentifier() override;
    QCoro::Task<Outcome<DeviceInfo>> deviceInfo() override;

    // The identifier for a machine id and an account; empty for a blank
    // machine id.
    static QString deriveDeviceId(const QString &machineId, const QString &account);
    static QString currentAccount();

private:
    Outcome<QString> readDeviceId() const;

    const QString _machineIdPath;
    const QString _account;
};

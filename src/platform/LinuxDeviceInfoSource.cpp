/*
 * Derives a stable device id from a machine id file and an account, and gathers host facts into a
 * list of name and value pairs. Both coroutines finish without suspending, and both get the id
 * through readDeviceId.
 */
#include "platform/LinuxDeviceInfoSource.h"

#include <QFile>
#include <QSysInfo>
#include <unistd.h>

const QUuid LinuxDeviceInfoSource::deviceIdNamespace(QStringLiteral("40b91190-7ab2-47cc-87e7-886f20c35abb"));

LinuxDeviceInfoSource::LinuxDeviceInfoSource(QString machineIdPath, QString account)
    : _machineIdPath(std::move(machineIdPath)), _account(std::move(account))
{
}

QString LinuxDeviceInfoSource::currentAccount()
{
    return QString::number(getuid());
}

QString LinuxDeviceInfoSource::deriveDeviceId(const QString &machineId, const QString &account)
{
    // Trimming keeps the file's trailing newline out of the hash, so the same id results with or
    // without it.
    const QString trimmed = machineId.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // Machine id "abc" and account "1000" are hashed as "abc/1000"; changing the separator, the
    // order or the namespace changes each device's id.
    return QUuid::createUuidV5(deviceIdNamespace, trimmed + QLatin1Char('/') + account).toString(QUuid::WithoutBraces);
}

Outcome<QString> LinuxDeviceInfoSource::readDeviceId() const
{
    QFile file(_machineIdPath);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome<QString>::failure(_machineIdPath + QStringLiteral(": ") + file.errorString());
    // A machine id is 33 bytes; never read an unbounded file.
    const QByteArray content = file.read(256);
    // A blank file gives a success with an empty string, so callers must check the value as well
    // as ok().
    return Outcome<QString>::success(deriveDeviceId(QString::fromLatin1(content), _account));
}

QCoro::Task<Outcome<QString>> LinuxDeviceInfoSource::deviceIdentifier()
{
    co_return readDeviceId();
}

QCoro::Task<Outcome<DeviceInfoSource::DeviceInfo>> LinuxDeviceInfoSource::deviceInfo()
{
    DeviceInfo info;
    info.append({QStringLiteral("computerName"), QSysInfo::machineHostName()});
    info.append({QStringLiteral("numberOfCores"), QString::number(sysconf(_SC_NPROCESSORS_ONLN))});
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 on failure, and the entry is then left out. For example, 2097152 pages of
    // 4096 bytes give 8192 megabytes.
    if (pages > 0 && pageSize > 0) {
        info.append({QStringLiteral("systemMemoryInMegabytes"),
                     QString::number(qint64(pages) * qint64(pageSize) / (1024 * 1024))});
    }
    info.append({QStringLiteral("userName"), qEnvironmentVariable("USER")});
    info.append({QStringLiteral("productName"), QSysInfo::prettyProductName()});
    info.append({QStringLiteral("kernelVersion"), QSysInfo::kernelVersion()});
    // A failed or empty id drops only this entry; the rest of the list is still returned.
    const auto id = readDeviceId();
    if (id.ok() && !id.value().isEmpty())
        info.append({QStringLiteral("deviceId"), id.value()});
    co_return Outcome<DeviceInfo>::success(info);
}

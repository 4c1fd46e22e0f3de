/*
 * Settles one id for the device and logs sign-ins with the device's details. init tries the
 * platform, then the store, then a fresh UUID, and keeps the first that is not blank. deviceId
 * reads what init left, so init must have finished before the id is used. A failed read or save is
 * logged as a warning and the work goes on.
 */
#include "platform/DeviceInfoMgr.h"

#include "core/Logger.h"
#include "core/NullableStringExtensions.h"
#include "core/ServiceLocator.h"
#include "platform/DeviceInfoSource.h"
#include "platform/HardwareServiceFactory.h"

#include <QUuid>

DeviceInfoMgr &DeviceInfoMgr::instance()
{
    return ServiceLocator::processWide<DeviceInfoMgr>(
        [] { return std::make_shared<DeviceInfoMgr>(HardwareServiceFactory::instance().deviceInfo()); });
}

DeviceInfoMgr::DeviceInfoMgr(std::shared_ptr<DeviceInfoSource> deviceInfo, DeviceInfoStorage storage)
    : _deviceInfo(std::move(deviceInfo)), _storage(storage)
{
}

QCoro::Task<void> DeviceInfoMgr::init()
{
    if (!_deviceId.isEmpty())
        co_return;

    std::optional<QString> id;
    const auto platform = co_await _deviceInfo->deviceIdentifier();
    if (!platform.ok()) {
        Logger::logInternal(QStringLiteral("Failed to get device ID: ") + platform.error().value_or(QString()),
                            AppLogLevel::warning);
    } else if (!NullableStringExtensions::isNullOrWhitespace(platform.value())) {
        // A blank identifier is no identifier: it would be an empty MQTT
        // client id, which the broker refuses.
        id = platform.value();
    }

    // Reached after a failed platform read as well as a blank answer. An id saved by an earlier
    // run keeps the device the same between runs.
    if (!id) {
        auto stored = co_await _storage.getDeviceInfo();
        if (!NullableStringExtensions::isNullOrWhitespace(stored))
            id = std::move(stored);
    }

    if (!id) {
        const QString generated = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const auto saved = co_await _storage.saveDeviceInfo(generated);
        if (!saved.ok()) {
            Logger::logInternal(QStringLiteral("Failed to save device ID: ") + saved.error().value_or(QString()),
                                AppLogLevel::warning);
        }
        // Used even when the save failed: this run still gets an id, but a later run that finds
        // none stored generates another.
        id = generated;
    }

    _deviceId = *id;
}

QCoro::Task<void> DeviceInfoMgr::logAuthentication(QString username)
{
    QString message = QStringLiteral("{username} Authenticated - Device Info: ");
    QStringList args{username};

    const auto info = co_await _deviceInfo->deviceInfo();
    if (!info.ok()) {
        Logger::logInternal(QStringLiteral("Failed to get device info: ") + info.error().value_or(QString()),
                            AppLogLevel::warning);
    } else {
        QStringList names;
        for (const auto &[name, value] : info.value()) {
            // Name and value are skipped together, so placeholders and arguments stay in step:
            // pairs a=1 and b=2 add "{a} | {b}" to the message, and the arguments are username, 1,
            // 2.
            if (name == QLatin1String("digitalProductId"))
                continue;
            names.append(name);
            args.append(value);
        }
        if (!names.isEmpty())
            message += QLatin1Char('{') + names.join(QStringLiteral("} | {")) + QLatin1Char('}');
    }

    Logger::instance().log(message, args, AppLogLevel::info);
}

/*
 * Reads the registered factory through the service locator, and builds one around a
 * device-information source, the Linux one unless the caller passes another.
 */
#include "app/HardwareServiceFactory.h"

#include "core/ServiceLocator.h"
#include "platform/LinuxDeviceInfoSource.h"

HardwareServiceFactory &HardwareServiceFactory::instance()
{
    return ServiceLocator::readOnce<HardwareServiceFactory>();
}

HardwareServiceFactory::HardwareServiceFactory() : HardwareServiceFactory(std::make_shared<LinuxDeviceInfoSource>()) {}

HardwareServiceFactory::HardwareServiceFactory(std::shared_ptr<DeviceInfoSource> deviceInfo)
    : _deviceInfo(std::move(deviceInfo))
{
}

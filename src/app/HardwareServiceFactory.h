#pragma once

#include <memory>

class DeviceInfoSource;

// Owner of the platform service wrappers. Registered with the service locator
// at start-up; its instance is read from there once. What the core needs of
// it is the device-information source; the session work adds the rest.
class HardwareServiceFactory
{
public:
    static HardwareServiceFactory &instance();

    // The platform's own sources.
    HardwareServiceFactory();
    explicit HardwareServiceFactory(std::shared_ptr<DeviceInfoSource> deviceInfo);

    const std::shared_ptr<DeviceInfoSource> &deviceInfo() const { return _deviceInfo; }

private:
    std::shared_ptr<DeviceInfoSource> _deviceInfo;
};

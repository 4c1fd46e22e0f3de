#include "support/FakeDeviceInfoSource.h"

namespace testsupport {

QCoro::Task<Outcome<QString>> FakeDeviceInfoSource::deviceIdentifier()
{
    ++identifierRequests;
    co_return identifier;
}

QCoro::Task<Outcome<DeviceInfoSource::DeviceInfo>> FakeDeviceInfoSource::deviceInfo()
{
    co_return info;
}

} // namespace testsupport

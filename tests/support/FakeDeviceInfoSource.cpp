#include "support/FakeDeviceInfoSource.h"

namespace testsupport {

QCoro::Task<Outcome<QString>> FakeDeviceInfoSource::deviceIdentifier()
{
    ++identifierRequests;
    // A copy: QCoro's co_return moves from a non-const lvalue.
    co_return Outcome<QString>(identifier);
}

QCoro::Task<Outcome<DeviceInfoSource::DeviceInfo>> FakeDeviceInfoSource::deviceInfo()
{
    co_return Outcome<DeviceInfo>(info);
}

} // namespace testsupport

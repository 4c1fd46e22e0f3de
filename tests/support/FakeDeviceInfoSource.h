#pragma once

#include "platform/DeviceInfoSource.h"

namespace testsupport {

// A device-information source answering what the test sets.
class FakeDeviceInfoSource : public DeviceInfoSource
{
public:
    QCoro::Task<Outcome<QString>> deviceIdentifier() override;
    QCoro::Task<Outcome<DeviceInfo>> deviceInfo() override;

    Outcome<QString> identifier = Outcome<QString>::success(QString());
    Outcome<DeviceInfo> info = Outcome<DeviceInfo>::success({});
    int identifierRequests = 0;
};

} // namespace testsupport

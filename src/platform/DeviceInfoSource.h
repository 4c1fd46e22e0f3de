#pragma once

#include "core/Outcome.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

// What the platform tells about this device.
class DeviceInfoSource
{
public:
    using DeviceInfo = QList<QPair<QString, QString>>;

    virtual ~DeviceInfoSource() = default;

    // This device's own identifier, fit to be sent to the server; the empty
    // text when the platform keeps none; a failure when it cannot be read.
    virtual QCoro::Task<Outcome<QString>> deviceIdentifier() = 0;

    // Names and values describing the device, in a fixed order.
    virtual QCoro::Task<Outcome<DeviceInfo>> deviceInfo() = 0;
};

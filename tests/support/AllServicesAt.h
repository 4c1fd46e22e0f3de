#pragma once

#include "api/ConnectionInfo.h"

#include <QString>

namespace testsupport {

// A server whose nine services all answer at one base address.
ConnectionInfo allServicesAt(const QString &baseUrl, const QString &hostname, const QString &mqttUrl);

} // namespace testsupport

#pragma once

#include "api/mqtt/InternalSystemServiceUpdateType.h"
#include "api/wire/HealthMonitorRecords.h"

#include <QList>
#include <nlohmann/json.hpp>

// A change of one pipeline service (the broker included) as the
// connection-state stream reports it.
struct ServiceConnectionUpdate
{
    SystemServiceType serviceType = SystemServiceType::swaggerGeneratedUnknown;
    InternalSystemServiceUpdateType update = InternalSystemServiceUpdateType::disconnected;

    bool operator==(const ServiceConnectionUpdate &) const = default;

    // {"serviceType": "mqtt", "update": "disconnected"}: member names.
    nlohmann::ordered_json toJson() const;
};

using ServiceConnectionUpdates = QList<ServiceConnectionUpdate>;

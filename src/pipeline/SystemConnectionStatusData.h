#pragma once

#include "api/mqtt/ServiceConnectionUpdate.h"
#include "api/wire/HealthMonitorRecords.h"

#include <QList>
#include <nlohmann/json.hpp>

// The pipeline's services that are disconnected now, and the changes of the
// report that produced this value. No value equality: every new value is a
// change for its listeners.
struct SystemConnectionStatusData
{
    // A set in the order the services went down.
    QList<SystemServiceType> disconnectedServices;
    // The changes that altered something, in report order.
    ServiceConnectionUpdates updatedServices;

    bool isEmpty() const { return disconnectedServices.isEmpty() && updatedServices.isEmpty(); }

    // Whether a holder of data that depends on `relevantServices` (and the
    // broker) must reload: the broker connected again, or a relevant server
    // service started. A server service that merely reports connected, or
    // anything disconnecting, does not count.
    bool shouldRefreshDataFor(const QList<SystemServiceType> &relevantServices) const;

    // {"disconnectedServices": ["mqtt", ...], "updatedServices": [{"serviceType", "update"}, ...]}
    nlohmann::ordered_json toJson() const;
};

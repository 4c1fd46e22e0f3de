/*
 * Decides from a report's changes whether dependent data must be reloaded, and writes the status
 * as JSON.
 */
#include "pipeline/SystemConnectionStatusData.h"

// The first match decides. An mqtt change to started gives false even when mqtt is among the
// relevant services, because the broker's branch looks at connected alone; an mqtt change to
// connected gives true even for an empty list.
bool SystemConnectionStatusData::shouldRefreshDataFor(const QList<SystemServiceType> &relevantServices) const
{
    for (const ServiceConnectionUpdate &change : updatedServices) {
        if (change.serviceType == SystemServiceType::mqtt) {
            if (change.update == InternalSystemServiceUpdateType::connected)
                return true;
        } else if (change.update == InternalSystemServiceUpdateType::started &&
                   relevantServices.contains(change.serviceType)) {
            return true;
        }
    }
    return false;
}

nlohmann::ordered_json SystemConnectionStatusData::toJson() const
{
    // Created as an array, so that an empty list is written as [] and not as null.
    nlohmann::ordered_json disconnected = nlohmann::ordered_json::array();
    for (const SystemServiceType service : disconnectedServices)
        disconnected.push_back(WireEnum<SystemServiceType>::memberName(service));
    nlohmann::ordered_json updated = nlohmann::ordered_json::array();
    for (const ServiceConnectionUpdate &change : updatedServices)
        updated.push_back(change.toJson());
    return {{"disconnectedServices", std::move(disconnected)}, {"updatedServices", std::move(updated)}};
}

/*
 * Writes one service's change as a JSON object of names, with the keys in a fixed order.
 */
#include "api/mqtt/ServiceConnectionUpdate.h"

nlohmann::ordered_json ServiceConnectionUpdate::toJson() const
{
    nlohmann::ordered_json json(nlohmann::ordered_json::value_t::object);
    json["serviceType"] = WireEnum<SystemServiceType>::memberName(serviceType);
    json["update"] = internalSystemServiceUpdateTypeName(update).toStdString();
    return json;
}

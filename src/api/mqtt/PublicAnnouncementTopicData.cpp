/*
 * Writes one announcement as a JSON object whose keys keep the order in which they are set.
 */
#include "api/mqtt/PublicAnnouncementTopicData.h"

nlohmann::ordered_json PublicAnnouncementTopicData::toJson() const
{
    nlohmann::ordered_json json(nlohmann::ordered_json::value_t::object);
    json["locationId"] = locationId.toStdString();
    json["locationType"] = WireEnum<LocationType>::toJson(locationType);
    json["notification"] = notification.toJson();
    return json;
}

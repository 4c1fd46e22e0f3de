#pragma once

#include "api/wire/NotificationRecords.h"
#include "api/wire/NotificationServiceEnums.h"

#include <QString>
#include <nlohmann/json.hpp>

// One public announcement as received on "public/locations/<type>/<id>".
struct PublicAnnouncementTopicData
{
    QString locationId;
    LocationType locationType = LocationType::swaggerGeneratedUnknown;
    MyNotificationDto notification;

    bool operator==(const PublicAnnouncementTopicData &) const = default;

    // {"locationId", "locationType" (the integer value), "notification"}.
    nlohmann::ordered_json toJson() const;
};

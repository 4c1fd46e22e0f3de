#pragma once

#include "api/wire/NotificationServiceEnums.h"
#include "screens/common/NaturalCompare.h"

#include <QString>

// One row of the home dashboard: a location the user is subscribed to.
struct LocationItemModel
{
    QString id;
    QString name;
    LocationType type = LocationType::swaggerGeneratedUnknown;

    // Enterprise, facility, unit, room; then the names in natural order.
    int compareTo(const LocationItemModel &other) const
    {
        if (type != other.type)
            return int(type) < int(other.type) ? -1 : 1;
        return naturalCompare(name, other.name);
    }

    bool operator==(const LocationItemModel &) const = default;
};

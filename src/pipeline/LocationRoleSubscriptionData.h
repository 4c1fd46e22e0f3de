#pragma once

#include "api/wire/SubscriptionRecords.h"
#include "core/Outcome.h"

#include <QHash>
#include <QString>
#include <optional>

// One subscription of the user: a role at a location. Equal, and hashed,
// by location and role only: the server's change messages carry no
// isRoomOrLowerLevel, and they must find the loaded subscriptions, which do.
class LocationRoleSubscriptionData
{
public:
    QString locationId;
    QString roleId;
    // Loaded from the server or set by the topology screen; none when built
    // from a change message.
    std::optional<bool> isRoomOrLowerLevel;

    static LocationRoleSubscriptionData fromDto(const LocationRoleSubscriptionDataDto &dto);

    // Fails without isRoomOrLowerLevel: the server needs it.
    Outcome<LocationRoleSubscriptionDataDto> toDto() const;

    static const QString missingRoomLevelError;

    bool operator==(const LocationRoleSubscriptionData &other) const
    {
        return locationId == other.locationId && roleId == other.roleId;
    }
};

inline size_t qHash(const LocationRoleSubscriptionData &subscription, size_t seed = 0)
{
    return qHashMulti(seed, subscription.locationId, subscription.roleId);
}

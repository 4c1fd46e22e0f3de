#pragma once

#include "api/wire/NotificationServiceEnums.h"
#include "api/wire/TopologyRecords.h"
#include "screens/common/NaturalCompare.h"

#include <QString>
#include <memory>
#include <vector>

// The kinds of topology list items, in list order.
enum class MyTopologyLocationType { enterprise, facility, unit, room };

// One item of the topology list with the roles that can be followed there.
// Rooms are always tappable; the other levels as the topology decides.
struct MyTopologyListItemModel
{
    // Shared, never null: every room holds the one list of room roles, so
    // a topology of many rooms costs its rooms, not rooms times roles.
    using Roles = std::shared_ptr<const std::vector<RoleDto>>;
    static Roles noRoles()
    {
        static const Roles none = std::make_shared<const std::vector<RoleDto>>();
        return none;
    }

    QString id;
    QString name;
    MyTopologyLocationType type = MyTopologyLocationType::room;
    Roles roles = noRoles();
    bool isTappable = true;

    // By level, then the names in natural order.
    int compareTo(const MyTopologyListItemModel &other) const
    {
        if (type != other.type)
            return int(type) < int(other.type) ? -1 : 1;
        return naturalCompare(name, other.name);
    }

    LocationType locationType() const
    {
        switch (type) {
        case MyTopologyLocationType::enterprise:
            return LocationType::enterprise;
        case MyTopologyLocationType::facility:
            return LocationType::facility;
        case MyTopologyLocationType::unit:
            return LocationType::unit;
        case MyTopologyLocationType::room:
            return LocationType::room;
        }
        return LocationType::swaggerGeneratedUnknown;
    }

    bool isRoomOrLowerLevel() const { return type == MyTopologyLocationType::room; }

    bool operator==(const MyTopologyListItemModel &other) const
    {
        return id == other.id && name == other.name && type == other.type && isTappable == other.isTappable
            && (roles == other.roles || *roles == *other.roles);
    }
};

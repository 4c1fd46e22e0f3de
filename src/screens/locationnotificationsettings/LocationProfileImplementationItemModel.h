#pragma once

#include <QString>

// One notification profile implemented at a location, as its card shows it.
// Defaults come first, then profiles in natural name order. `isNewlyAdded`
// (this screen has just added it) takes no part in equality.
struct LocationProfileImplementationItemModel
{
    QString locationId;
    QString profileId;
    QString profileName;
    bool isDefault = false;
    bool isNewlyAdded = false;

    int compareTo(const LocationProfileImplementationItemModel &other) const;
    bool operator==(const LocationProfileImplementationItemModel &other) const
    {
        return locationId == other.locationId && profileId == other.profileId && profileName == other.profileName
            && isDefault == other.isDefault;
    }
};

// One profile offered by the profile search, in natural name order.
struct NotificationProfileSearchItemModel
{
    QString profileId;
    QString profileName;

    int compareTo(const NotificationProfileSearchItemModel &other) const;
    bool operator==(const NotificationProfileSearchItemModel &other) const = default;
};

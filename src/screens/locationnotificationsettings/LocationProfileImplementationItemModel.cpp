/*
 * Compares profiles by name in natural order, but at a location a default goes first: a default
 * "Z" against a plain "A" gives -1 before the names are compared.
 */
#include "screens/locationnotificationsettings/LocationProfileImplementationItemModel.h"

#include "screens/common/NaturalCompare.h"

int LocationProfileImplementationItemModel::compareTo(const LocationProfileImplementationItemModel &other) const
{
    if (isDefault != other.isDefault)
        return isDefault ? -1 : 1;
    return naturalCompare(profileName, other.profileName);
}

int NotificationProfileSearchItemModel::compareTo(const NotificationProfileSearchItemModel &other) const
{
    return naturalCompare(profileName, other.profileName);
}

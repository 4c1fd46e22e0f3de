#include "pipeline/RelevantLocationsMgr.h"

#include "core/ServiceLocator.h"
#include "repositories/UserNotificationsData.h"

RelevantLocationsMgr &RelevantLocationsMgr::instance()
{
    return ServiceLocator::processWide<RelevantLocationsMgr>([] {
        return ServiceLocator::getOrCreate<RelevantLocationsMgr>([] { return new RelevantLocationsMgr(); });
    });
}

void RelevantLocationsMgr::setUserNotifications(const UserNotificationsData &data)
{
    _notificationLocations.clear();
    for (const auto *list : {&data.activeNotifications, &data.acceptedNotifications}) {
        for (const ActiveNotificationItemModel &item : *list)
            _notificationLocations.insert(item.currentLocationId.value_or(item.locationId));
    }
    _update();
}

void RelevantLocationsMgr::_update()
{
    relevantLocations.setValue(_subscribedLocations | _notificationLocations);
}

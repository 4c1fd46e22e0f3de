#include "pipeline/RelevantLocationsMgr.h"

#include "core/ServiceLocator.h"
#include "pipeline/LocationRoleSubscriptionData.h"
#include "pipeline/UserNotificationsData.h"

namespace {

struct RelevantLocationsHolder
{
    std::shared_ptr<RelevantLocationsMgr> mgr = std::make_shared<RelevantLocationsMgr>();
};

} // namespace

RelevantLocationsMgr &RelevantLocationsMgr::instance()
{
    return *shared();
}

std::shared_ptr<RelevantLocationsMgr> RelevantLocationsMgr::shared()
{
    return ServiceLocator::processWide<RelevantLocationsHolder>([] { return std::make_shared<RelevantLocationsHolder>(); })
        .mgr;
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

void RelevantLocationsMgr::setUserSubscriptions(const QSet<LocationRoleSubscriptionData> &subscriptions)
{
    _subscribedLocations.clear();
    for (const LocationRoleSubscriptionData &subscription : subscriptions)
        _subscribedLocations.insert(subscription.locationId);
    _update();
}

void RelevantLocationsMgr::clear()
{
    _subscribedLocations.clear();
    _notificationLocations.clear();
    _update();
}

void RelevantLocationsMgr::_update()
{
    relevantLocations.setValue(_subscribedLocations | _notificationLocations);
}

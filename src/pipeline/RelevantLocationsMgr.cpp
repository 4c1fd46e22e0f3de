/*
 * Merges two sources of locations into one published set. Subscriptions replace their set
 * outright, while notifications are counted per location, so that a location stays until its last
 * notification goes. Both paths end in _update(), which publishes the union; notification input
 * reaches it only when a location came or went. The serial and revision last seen decide whether
 * the counts can be adjusted or must be rebuilt.
 */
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

namespace {

QString locationOf(const ActiveNotificationItemModel &item)
{
    return item.currentLocationId.value_or(item.locationId);
}

} // namespace

void RelevantLocationsMgr::setUserNotifications(const UserNotificationsData &data)
{
    bool changed = false;
    // Additions run before removals: at a location with count 1, one item in and one out goes 1,
    // 2, 1 and reports no change. The reverse order would drop the location and add it again, and
    // publish for nothing.
    if (data.follows(_seenSerial, _seenRevision)) {
        // Only what the publication changed: a list of any length costs the same.
        for (const ActiveNotificationItemModel &item : data.change()->added)
            changed |= _countNotificationLocation(locationOf(item), 1);
        for (const ActiveNotificationItemModel &item : data.change()->removed)
            changed |= _countNotificationLocation(locationOf(item), -1);
    } else {
        const QSet<QString> before = _notificationLocations;
        _notificationLocations.clear();
        _notificationCounts.clear();
        for (const auto *list : {&data.activeNotifications(), &data.acceptedNotifications()}) {
            for (const ActiveNotificationItemModel &item : *list)
                _countNotificationLocation(locationOf(item), 1);
        }
        // While rebuilding from empty, every location counts as new, so the sets are compared
        // instead of using the return values.
        changed = before != _notificationLocations;
    }
    _seenSerial = data.instanceSerial();
    _seenRevision = data.revision();
    if (changed)
        _update();
}

bool RelevantLocationsMgr::_countNotificationLocation(const QString &locationId, int delta)
{
    const auto it = _notificationCounts.find(locationId);
    if (delta > 0) {
        if (it != _notificationCounts.end()) {
            ++*it;
            return false;
        }
        _notificationCounts.insert(locationId, 1);
        _notificationLocations.insert(locationId);
        return true;
    }
    // Removing a location that was never counted is ignored, so stored counts stay at 1 or more.
    if (it == _notificationCounts.end())
        return false;
    if (--*it > 0)
        return false;
    _notificationCounts.erase(it);
    _notificationLocations.remove(locationId);
    return true;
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
    _notificationCounts.clear();
    // Forgotten together with the counts: a change applied to emptied counts would miss the items
    // it does not mention.
    _seenSerial = 0;
    _seenRevision = 0;
    _update();
}

void RelevantLocationsMgr::_update()
{
    relevantLocations.setValue(_subscribedLocations | _notificationLocations);
}

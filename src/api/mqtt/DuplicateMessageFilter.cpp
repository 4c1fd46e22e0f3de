/*
 * Remembers recent notification keys in a set for lookup and a deque for age order.
 */
#include "api/mqtt/DuplicateMessageFilter.h"

#include "api/wire/NotificationRecords.h"

bool DuplicateMessageFilter::isNewNotification(const MyNotificationDto &notification)
{
    // An absent level counts as level 0.
    std::string key = notification.id;
    key += '-';
    key += std::to_string(notification.level.value_or(0));
    // A repeat leaves the order untouched, so its key still ages out.
    if (_keys.contains(key))
        return false;
    if (_order.size() >= capacity) {
        _keys.erase(_order.front());
        _order.pop_front();
    }
    _keys.insert(key);
    _order.push_back(std::move(key));
    return true;
}

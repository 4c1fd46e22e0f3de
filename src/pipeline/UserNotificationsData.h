#pragma once

#include "core/InsertionOrderedMap.h"
#include "pipeline/ActiveNotificationItemModel.h"

#include <QString>

// The signed-in user's notifications, each list keyed by notification id in
// the order the notifications came in. Copies are cheap snapshots.
class UserNotificationsData
{
public:
    using NotificationMap = InsertionOrderedMap<QString, ActiveNotificationItemModel>;

    // Addressed to the user and awaiting a response (kind activeNotification).
    NotificationMap activeNotifications;
    // Accepted by this user (kind acceptedNotification).
    NotificationMap acceptedNotifications;
};

#pragma once

#include "core/InsertionOrderedMap.h"
#include "core/PatchedData.h"
#include "pipeline/ActiveNotificationItemModel.h"

#include <QList>
#include <QString>

struct UserNotificationLists
{
    using NotificationMap = InsertionOrderedMap<QString, ActiveNotificationItemModel>;

    NotificationMap activeNotifications;
    NotificationMap acceptedNotifications;
};

// The items one publication took out of the lists and put into them (a move
// between the lists is both).
struct UserNotificationsChange
{
    QList<ActiveNotificationItemModel> removed;
    QList<ActiveNotificationItemModel> added;
};

// The signed-in user's notifications, each list keyed by notification id in
// the order the notifications came in. The repository changes one instance in
// place and publishes each change around it, so every published copy shows
// the current lists (see PatchedData).
class UserNotificationsData : public PatchedData<UserNotificationLists, UserNotificationsChange>
{
public:
    using NotificationMap = UserNotificationLists::NotificationMap;

    UserNotificationsData() = default;
    explicit UserNotificationsData(UserNotificationLists lists) : PatchedData(std::move(lists)) {}
    UserNotificationsData(PatchedData published) : PatchedData(std::move(published)) {}

    // Addressed to the user and awaiting a response (kind activeNotification).
    const NotificationMap &activeNotifications() const { return instance().activeNotifications; }
    // Accepted by this user (kind acceptedNotification).
    const NotificationMap &acceptedNotifications() const { return instance().acceptedNotifications; }
};

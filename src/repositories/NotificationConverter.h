#pragma once

#include "api/wire/NotificationRecords.h"
#include "pipeline/ActiveNotificationItemModel.h"

// The list items made from the notification records.
class NotificationConverter
{
public:
    // An entry of a loaded list: accepted by this user or not.
    static ActiveNotificationItemModel listItemDtoToActiveItemModel(const NotificationListItemDto &item, bool isAccepted,
                                                                    bool showLocationDetails = true);
    // A notification just received: active and pending; priority 0 when its
    // alert settings carry none.
    static ActiveNotificationItemModel myNotificationDtoToActiveItemModel(const MyNotificationDto &notification);
};

#pragma once

#include "api/wire/UpdateStatusRecords.h"
#include "screens/notificationhistory/StatusUpdateItemModel.h"

#include <optional>

// One status update as the item the history sheet shows.
class StatusUpdateConverter
{
public:
    // None when the update cannot be read (an unknown status, or custom data
    // missing or unreadable where the status needs it); the reason is logged.
    static std::optional<StatusUpdateItemModel> convert(const MyNotificationUpdateDto &update,
                                                        NotificationLocationLevel level);
};

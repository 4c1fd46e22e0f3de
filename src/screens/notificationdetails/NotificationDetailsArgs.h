#pragma once

#include "api/wire/NotificationServiceEnums.h"

#include <QString>
#include <optional>

// What the notification details screen is opened with.
struct NotificationDetailsArgs
{
    QString notificationId;
    // None: the screen asks the history service for the type.
    std::optional<NotificationType> type;
    // Mark the notification as viewed once loaded.
    bool isUserAction = false;
    // Show the Close button (which pops the screen).
    bool popOnClose = false;
};

#pragma once

#include "api/wire/NotificationServiceEnums.h"

#include <QString>
#include <optional>

// What a details screen shows and how it behaves; built by its callers.
struct NotificationDetailsArgs
{
    // Passed on unchanged; may carry a location-level suffix ("n1_3").
    QString notificationId;
    // None: the content view asks the server.
    std::optional<NotificationType> type;
    // Opened by the user's own choice: marked viewed once the content is there.
    bool isUserAction = false;
    // A page of its own: offers Close and goes back after a successful action.
    bool popOnClose = false;
};

#pragma once

#include "api/wire/NotificationServiceEnums.h"
#include "app/routing/RoutePage.h"

// The carousel of the user's notifications awaiting a response, the screen
// of "/fullscreen". Its query parameters do not change it.
class FullscreenNotificationView
{
public:
    static RoutePage route();

    // One page of the carousel: the notification's details, with no Close
    // button and staying after an action.
    static RoutePage detailsPage(const QString &notificationId, NotificationType type);
};

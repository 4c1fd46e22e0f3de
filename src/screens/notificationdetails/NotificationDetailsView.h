#pragma once

#include "app/routing/RoutePage.h"
#include "screens/notificationdetails/NotificationDetailsArgs.h"

// One notification: its content, its latest status and the actions on it.
class NotificationDetailsView
{
public:
    static RoutePage route(NotificationDetailsArgs args);
};

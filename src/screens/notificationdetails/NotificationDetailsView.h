#pragma once

#include "app/routing/RoutePage.h"
#include "screens/notificationdetails/NotificationDetailsArgs.h"

// The notification details screen. Placeholder until the screen is built.
class NotificationDetailsView
{
public:
    static RoutePage route(const NotificationDetailsArgs &args);
};

#pragma once

#include "app/routing/RoutePage.h"

// The notification system settings screen with a new view model.
class NotificationSystemSettingsView
{
public:
    static RoutePage route();
};

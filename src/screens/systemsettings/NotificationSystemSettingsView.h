#pragma once

#include "app/routing/RoutePage.h"

// The notification system settings screen.
// Placeholder until the screen is built.
class NotificationSystemSettingsView
{
public:
    static RoutePage route();
};

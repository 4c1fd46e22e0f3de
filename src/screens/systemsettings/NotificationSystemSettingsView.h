#pragma once

#include "app/RoutePage.h"

// The notification system settings screen.
// Placeholder until the screen is built.
class NotificationSystemSettingsView
{
public:
    static RoutePage route();
};

#pragma once

#include "app/routing/RoutePage.h"

// The authentication settings screen.
// Placeholder until the screen is built.
class UserManagementSettingsView
{
public:
    static RoutePage route();
};

#pragma once

#include "app/routing/RoutePage.h"

// The authentication settings screen with a new view model.
class UserManagementSettingsView
{
public:
    static RoutePage route();
};

#pragma once

#include "app/routing/RoutePage.h"

// The user profile, in the main application or (isConfig) in the configuration area.
class UserProfileView
{
public:
    static RoutePage route(bool isConfig = false);
};

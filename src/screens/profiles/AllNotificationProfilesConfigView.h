#pragma once

#include "app/routing/RoutePage.h"

// The list of notification profiles.
// Placeholder until the screen is built.
class AllNotificationProfilesConfigView
{
public:
    static RoutePage route();
};

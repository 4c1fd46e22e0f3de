#pragma once

#include "app/routing/RoutePage.h"

// The user's notification list.
// Placeholder until the screen is built.
class ActiveNotificationsView
{
public:
    static RoutePage route();
};

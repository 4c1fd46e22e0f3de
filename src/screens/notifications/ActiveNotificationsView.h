#pragma once

#include "app/RoutePage.h"

// The user's notification list.
// Placeholder until the screen is built.
class ActiveNotificationsView
{
public:
    static RoutePage route();
};

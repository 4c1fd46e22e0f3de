#pragma once

#include "app/routing/RoutePage.h"

// The user's worklist, the screen of "/notifications".
class ActiveNotificationsView
{
public:
    static RoutePage route();
};

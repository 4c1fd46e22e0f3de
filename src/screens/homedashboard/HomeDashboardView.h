#pragma once

#include "app/routing/RoutePage.h"

// The landing screen: the user's subscribed locations with their counts.
class HomeDashboardView
{
public:
    static RoutePage route();
};

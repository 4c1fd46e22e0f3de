#pragma once

#include "app/routing/RoutePage.h"

// The home dashboard.
// Placeholder until the screen is built.
class HomeDashboardView
{
public:
    static RoutePage route();
};

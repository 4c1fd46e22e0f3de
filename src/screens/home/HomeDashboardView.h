#pragma once

#include "app/RoutePage.h"

// The home dashboard.
// Placeholder until the screen is built.
class HomeDashboardView
{
public:
    static RoutePage route();
};

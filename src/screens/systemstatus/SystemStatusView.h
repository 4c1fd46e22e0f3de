#pragma once

#include "app/routing/RoutePage.h"

// The system status screen.
// Placeholder until the screen is built.
class SystemStatusView
{
public:
    static RoutePage route();
};

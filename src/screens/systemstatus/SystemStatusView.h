#pragma once

#include "app/routing/RoutePage.h"

// The notification pipeline as a diagram, with a cross on each link that is down.
class SystemStatusView
{
public:
    static RoutePage route();
};

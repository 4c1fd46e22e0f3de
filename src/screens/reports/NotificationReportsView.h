#pragma once

#include "app/routing/RoutePage.h"

// The reports screen.
// Placeholder until the screen is built.
class NotificationReportsView
{
public:
    static RoutePage route();
};

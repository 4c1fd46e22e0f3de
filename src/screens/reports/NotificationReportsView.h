#pragma once

#include "app/RoutePage.h"

// The reports screen.
// Placeholder until the screen is built.
class NotificationReportsView
{
public:
    static RoutePage route();
};

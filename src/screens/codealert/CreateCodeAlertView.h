#pragma once

#include "app/routing/RoutePage.h"

// The form that raises a code alert for a location of the user's topology.
class CreateCodeAlertView
{
public:
    static RoutePage route();
};

#pragma once

#include "app/RoutePage.h"

// The location list of the configuration area; no view model.
// Placeholder until the screen is built.
class LocationSelectConfigView
{
public:
    static RoutePage page();
};

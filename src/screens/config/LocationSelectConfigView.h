#pragma once

#include "app/routing/RoutePage.h"

// The location list of the configuration area; no view model.
class LocationSelectConfigView
{
public:
    static RoutePage page();
};

#pragma once

#include "app/routing/RoutePage.h"

// The location list of the configuration area: the topology list in
// configuration mode.
class LocationSelectConfigView
{
public:
    static RoutePage page();
};

#pragma once

#include "app/routing/RoutePage.h"

// The sound list of the configuration area with a new view model.
class AllSoundsConfigView
{
public:
    static RoutePage route();
};

#pragma once

#include "app/routing/RoutePage.h"

// The list of sounds.
// Placeholder until the screen is built.
class AllSoundsConfigView
{
public:
    static RoutePage route();
};

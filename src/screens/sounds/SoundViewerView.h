#pragma once

#include "app/routing/RoutePage.h"

// One sound's screen with a new view model.
class SoundViewerView
{
public:
    static RoutePage route(int soundId);
};

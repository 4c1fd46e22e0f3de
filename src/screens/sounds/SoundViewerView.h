#pragma once

#include "app/routing/RoutePage.h"

// The screen of one sound.
// Placeholder until the screen is built.
class SoundViewerView
{
public:
    static RoutePage route(qint64 soundId);
};

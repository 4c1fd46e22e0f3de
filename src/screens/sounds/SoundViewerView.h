#pragma once

#include "app/RoutePage.h"

// The screen of one sound.
// Placeholder until the screen is built.
class SoundViewerView
{
public:
    static RoutePage route(qint64 soundId);
};

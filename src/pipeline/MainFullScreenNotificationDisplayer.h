#pragma once

#include "pipeline/FullScreenNotificationDisplayer.h"

// The displayer of the instance that shows the screens.
class MainFullScreenNotificationDisplayer : public FullScreenNotificationDisplayer
{
public:
    MainFullScreenNotificationDisplayer() = default;
};

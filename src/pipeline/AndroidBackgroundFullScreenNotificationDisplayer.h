#pragma once

#include "pipeline/FullScreenNotificationDisplayer.h"

// The displayer of the Android variant's background task.
class AndroidBackgroundFullScreenNotificationDisplayer : public FullScreenNotificationDisplayer
{
public:
    AndroidBackgroundFullScreenNotificationDisplayer() = default;
};

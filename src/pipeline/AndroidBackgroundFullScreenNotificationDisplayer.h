#pragma once

#include "pipeline/FullScreenNotificationDisplayer.h"

// The displayer of the Android variant's background task, which has no
// screens: its alerts reach the user through the main instance.
class AndroidBackgroundFullScreenNotificationDisplayer : public FullScreenNotificationDisplayer
{
public:
    AndroidBackgroundFullScreenNotificationDisplayer() = default;

    void show(const MyNotificationDto &) override {}
};

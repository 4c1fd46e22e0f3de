#pragma once

#include "pipeline/FullScreenNotificationDisplayer.h"

// The displayer of the instance that shows the screens: opens the full-screen
// view over whatever is open.
class MainFullScreenNotificationDisplayer : public FullScreenNotificationDisplayer
{
public:
    MainFullScreenNotificationDisplayer() = default;

    void show(const MyNotificationDto &notification) override;
};

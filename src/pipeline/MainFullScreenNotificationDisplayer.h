#pragma once

#include "pipeline/FullScreenNotificationDisplayer.h"

// The displayer of the instance that shows the screens: opens the full-screen
// view over whatever is open and brings the window before the user, also
// when it was minimised or covered.
class MainFullScreenNotificationDisplayer : public FullScreenNotificationDisplayer
{
public:
    MainFullScreenNotificationDisplayer() = default;

    bool show(const MyNotificationDto &notification) override;
};

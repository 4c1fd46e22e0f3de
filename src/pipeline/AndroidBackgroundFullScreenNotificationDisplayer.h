#pragma once

#include "pipeline/FullScreenNotificationDisplayer.h"

// The displayer of the Android variant's background task, which has no
// screens of its own: a full-screen alert becomes a system notification of
// the task, so it is seen while the main instance's screens are closed and
// withdrawn like any other when the notification leaves the user's lists.
// The main instance hears of the notification through the task's messages.
class AndroidBackgroundFullScreenNotificationDisplayer : public FullScreenNotificationDisplayer
{
public:
    AndroidBackgroundFullScreenNotificationDisplayer() = default;

    bool show(const MyNotificationDto &notification) override;
};

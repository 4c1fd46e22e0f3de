#pragma once

#include "api/wire/NotificationRecords.h"

// Shows a notification full screen. Registered with the service locator at
// start-up: the main instance's displayer or the background task's.
class FullScreenNotificationDisplayer
{
public:
    static FullScreenNotificationDisplayer &instance();

    virtual ~FullScreenNotificationDisplayer() = default;

    // Returns at once; the showing goes on by itself. False when the
    // notification cannot be brought before the user this way (no window to
    // raise), so the caller shows it otherwise.
    virtual bool show(const MyNotificationDto &notification) = 0;
};

#pragma once

#include "api/wire/NotificationRecords.h"

// Shows a notification full screen. Registered with the service locator at
// start-up: the main instance's displayer or the background task's.
class FullScreenNotificationDisplayer
{
public:
    static FullScreenNotificationDisplayer &instance();

    virtual ~FullScreenNotificationDisplayer() = default;

    // Returns at once; the showing goes on by itself.
    virtual void show(const MyNotificationDto &notification) = 0;
};

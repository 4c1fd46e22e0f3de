#pragma once

// Shows a notification full screen. Registered with the service locator at
// start-up: the main instance's displayer or the background task's. Not built
// yet: the showing itself; neither displayer shows anything.
class FullScreenNotificationDisplayer
{
public:
    static FullScreenNotificationDisplayer &instance();

    virtual ~FullScreenNotificationDisplayer() = default;
};

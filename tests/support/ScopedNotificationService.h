#pragma once

namespace testsupport {

// The notification service as the program registers it (not started), for
// tests that build screens of the main shell without a whole start-up: the
// shell's view model acquires the user's notifications, which listen to it.
// Taken back at the end when this registered it.
class ScopedNotificationService
{
public:
    ScopedNotificationService();
    ~ScopedNotificationService();
    ScopedNotificationService(const ScopedNotificationService &) = delete;
    ScopedNotificationService &operator=(const ScopedNotificationService &) = delete;

private:
    bool _registered = false;
};

} // namespace testsupport

#pragma once

#include <pulse/mainloop-api.h>

#include <unordered_set>

// libpulse's main loop interface served by the Qt event loop of the calling
// thread: socket notifiers for its file descriptors, timers for its timed and
// deferred events. libpulse then needs no thread of its own.
class QtPulseMainloop
{
public:
    QtPulseMainloop();
    ~QtPulseMainloop();
    QtPulseMainloop(const QtPulseMainloop &) = delete;
    QtPulseMainloop &operator=(const QtPulseMainloop &) = delete;

    pa_mainloop_api *api() { return &_api; }

private:
    friend struct QtPulseEvents;

    pa_mainloop_api _api{};
    // Events libpulse has not freed yet; freed with the loop.
    std::unordered_set<pa_io_event *> _io;
    std::unordered_set<pa_time_event *> _time;
    std::unordered_set<pa_defer_event *> _defer;
};

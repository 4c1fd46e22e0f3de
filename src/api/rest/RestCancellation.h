#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

// Ends what still runs behind a request whose caller stopped waiting for it:
// the HTTP exchange under way is removed at once, and no later stage of the
// request (a retry after a token refresh, a redirect) sends anything. Lives on
// the request's thread, like the rest of the chain.
class RestCancellation
{
public:
    using Clock = std::chrono::steady_clock;

    bool isCancelled() const { return _cancelled; }

    // When the caller stops waiting. An exchange still waiting for a
    // connection then is never started: its timer may be late, and a
    // connection freed by another request's end is taken at once.
    void setDeadline(Clock::time_point deadline) { _deadline = deadline; }
    std::optional<Clock::time_point> deadline() const { return _deadline; }
    bool timeIsUp() const { return _deadline && Clock::now() >= *_deadline; }

    void cancel()
    {
        if (_cancelled)
            return;
        _cancelled = true;
        if (auto action = std::exchange(_onCancel, {}))
            action();
    }

    // What cancelling ends now: the stage under way sets it and clears it
    // when it is done. One stage runs at a time.
    void setOnCancel(std::function<void()> action) { _onCancel = std::move(action); }

private:
    bool _cancelled = false;
    std::optional<Clock::time_point> _deadline;
    std::function<void()> _onCancel;
};

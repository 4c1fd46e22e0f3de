#pragma once

#include <functional>
#include <utility>

// Ends what still runs behind a request whose caller stopped waiting for it:
// the HTTP exchange under way is removed at once, and no later stage of the
// request (a retry after a token refresh, a redirect) sends anything. Lives on
// the request's thread, like the rest of the chain.
class RestCancellation
{
public:
    bool isCancelled() const { return _cancelled; }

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
    std::function<void()> _onCancel;
};

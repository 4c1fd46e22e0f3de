/*
 * Fires a callback by moving a clock by hand: advance() halts at each due time on the way.
 */
#include "support/ManualTimer.h"

namespace testsupport {

void ManualTimer::start(std::chrono::milliseconds delay, std::function<void()> callback)
{
    _callback = std::move(callback);
    _due = _clock->now + delay;
    _lastDelay = delay;
}

void ManualTimer::cancel()
{
    _callback = nullptr;
}

void ManualTimer::advance(std::chrono::milliseconds step)
{
    const auto end = _clock->now + step;
    while (_callback && _due <= end) {
        _clock->now = _due;
        // Cleared before the call, so a callback may start() again and fire once more within the
        // same step.
        auto callback = std::move(_callback);
        _callback = nullptr;
        callback();
    }
    _clock->now = end;
}

} // namespace testsupport

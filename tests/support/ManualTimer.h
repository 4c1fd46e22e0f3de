#pragma once

#include "core/SingleShotTimer.h"

#include <chrono>
#include <memory>

namespace testsupport {

// A test clock: the time advances only when the test says so.
struct ManualClock
{
    std::chrono::milliseconds now{0};
};

// A SingleShotTimer on a ManualClock: its callback runs inside
// ManualClock-driven advance() once the delay has passed.
class ManualTimer : public SingleShotTimer
{
public:
    explicit ManualTimer(std::shared_ptr<ManualClock> clock) : _clock(std::move(clock)) {}

    void start(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancel() override;
    bool isActive() const override { return bool(_callback); }
    std::chrono::milliseconds lastDelay() const { return _lastDelay; }

    // Moves the clock on by `step`, firing the timer (again, if its callback
    // restarts it) whenever it falls due.
    void advance(std::chrono::milliseconds step);

private:
    std::shared_ptr<ManualClock> _clock;
    std::function<void()> _callback;
    std::chrono::milliseconds _due{0};
    std::chrono::milliseconds _lastDelay{0};
};

} // namespace testsupport

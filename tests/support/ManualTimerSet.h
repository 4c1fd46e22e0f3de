#pragma once

#include "core/SingleShotTimer.h"

#include <chrono>
#include <functional>
#include <memory>

namespace testsupport {

// Any number of SingleShotTimers on one manual clock: advance() fires every
// timer that falls due, in the order of their due times.
class ManualTimerSet
{
public:
    ManualTimerSet();

    // For code that takes a timer factory.
    std::function<std::unique_ptr<SingleShotTimer>()> factory();
    void advance(std::chrono::milliseconds step);
    std::chrono::milliseconds now() const;
    int activeCount() const;

    struct State;

private:
    std::shared_ptr<State> _state;
};

} // namespace testsupport

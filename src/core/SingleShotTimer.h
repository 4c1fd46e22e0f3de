#pragma once

#include <chrono>
#include <functional>

// A one-shot timer behind an interface, so code that paces itself by time
// can be driven by a fake clock in tests.
class SingleShotTimer
{
public:
    virtual ~SingleShotTimer() = default;

    // Runs `callback` once after `delay`; a running timer is restarted.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
    // Drops a pending callback; nothing when none is pending.
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

/*
 * Pairs a single-shot QTimer with one stored callback; starting again replaces both, so at most
 * one call is pending.
 */
#include "core/QtSingleShotTimer.h"

QtSingleShotTimer::QtSingleShotTimer()
{
    _timer.setSingleShot(true);
    _timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&_timer, &QTimer::timeout, [this] {
        // The callback may start the timer again.
        auto callback = std::move(_callback);
        // Emptied before the call, so a callback set by a start inside it survives.
        _callback = nullptr;
        if (callback)
            callback();
    });
}

void QtSingleShotTimer::start(std::chrono::milliseconds delay, std::function<void()> callback)
{
    _callback = std::move(callback);
    _timer.start(delay);
}

void QtSingleShotTimer::cancel()
{
    _timer.stop();
    _callback = nullptr;
}

bool QtSingleShotTimer::isActive() const
{
    return _timer.isActive();
}

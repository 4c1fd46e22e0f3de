/*
 * Limits how often an update runs, using the time since the last run and a single-shot timer for
 * the rest of the frame.
 */
#include "core/FrameThrottle.h"

FrameThrottle::FrameThrottle(std::function<void()> update) : _update(std::move(update))
{
    _timer.setSingleShot(true);
    _timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&_timer, &QTimer::timeout, [this] { _run(); });
}

void FrameThrottle::request()
{
    if (_timer.isActive())
        return;
    // Before the first run the clock is invalid, which counts as a full frame gone by.
    const qint64 elapsed = _sinceLastRun.isValid() ? _sinceLastRun.elapsed() : frame.count();
    if (elapsed >= frame.count()) {
        _run();
        return;
    }
    _timer.start(int(frame.count() - elapsed));
}

void FrameThrottle::cancel()
{
    _timer.stop();
}

void FrameThrottle::_run()
{
    // Restarted before the update, so a request made inside it waits for the next frame instead of
    // recursing.
    _sinceLastRun.start();
    _update();
}

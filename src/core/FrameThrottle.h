#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <functional>

// Runs an update at most once a display frame (60 a second): the first request after a
// quiet frame runs at once, later ones within the frame are folded into one
// run when it ends. So a burst of changes redraws a screen once a frame,
// not once a change, and a lone change shows without delay.
class FrameThrottle
{
public:
    static constexpr std::chrono::milliseconds frame{17};

    explicit FrameThrottle(std::function<void()> update);

    void request();
    // Drops a folded run (the update it would make is no longer wanted).
    void cancel();
    bool isPending() const { return _timer.isActive(); }

private:
    void _run();

    std::function<void()> _update;
    QTimer _timer;
    QElapsedTimer _sinceLastRun;
};

#pragma once

#include "core/MyStreamController.h"
#include "core/SingleShotTimer.h"

#include <QCoroTask>
#include <functional>
#include <list>
#include <memory>
#include <variant>

class VibrationWrapper;

// Vibrates for a fixed time and reports the end of each vibration, also where
// there is no vibrator, so that nobody waits for a vibration that cannot happen.
class VibrationMgr
{
public:
    static constexpr int notificationVibrationMs = 1000;
    static constexpr int inCallVibrationMs = 200;
    // The end is announced this long after the vibration was started.
    static constexpr int endDelayMs = 500;

    using TimerFactory = std::function<std::unique_ptr<SingleShotTimer>()>;

    // Qt timers when no factory is given.
    explicit VibrationMgr(std::shared_ptr<VibrationWrapper> wrapper, TimerFactory newTimer = {});
    ~VibrationMgr();
    VibrationMgr(const VibrationMgr &) = delete;
    VibrationMgr &operator=(const VibrationMgr &) = delete;

    QCoro::Task<void> vibrateNotification();
    QCoro::Task<void> vibrateInCall();

    // One event per vibration, at its end; nothing is replayed to a new listener.
    Stream<std::monostate> vibrationFinishedStream() const { return _finished.stream(); }
    // Ends the stream; pending ends are dropped.
    void close();

private:
    QCoro::Task<void> _vibrate(int durationMs);
    void _announceEnd();

    std::shared_ptr<VibrationWrapper> _wrapper;
    TimerFactory _newTimer;
    MyStreamController<std::monostate> _finished;
    // One timer per announced end: vibrations may overlap.
    std::list<std::unique_ptr<SingleShotTimer>> _endTimers;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

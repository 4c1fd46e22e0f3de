/*
 * Starts a vibration through the platform wrapper and sets a timer that reports its end on a
 * stream. Both public calls share one path and differ only in duration.
 */
#include "pipeline/VibrationMgr.h"

#include "core/QtSingleShotTimer.h"
#include "platform/VibrationWrapper.h"

VibrationMgr::VibrationMgr(std::shared_ptr<VibrationWrapper> wrapper, TimerFactory newTimer)
    : _wrapper(std::move(wrapper)),
      _newTimer(newTimer ? std::move(newTimer) : TimerFactory([] { return std::make_unique<QtSingleShotTimer>(); }))
{
}

VibrationMgr::~VibrationMgr()
{
    *_alive = false;
}

QCoro::Task<void> VibrationMgr::vibrateNotification()
{
    co_await _vibrate(notificationVibrationMs);
}

QCoro::Task<void> VibrationMgr::vibrateInCall()
{
    co_await _vibrate(inCallVibrationMs);
}

void VibrationMgr::close()
{
    _endTimers.clear();
    _finished.close();
}

QCoro::Task<void> VibrationMgr::_vibrate(int durationMs)
{
    // Expires when this object is destroyed during an await; after that no member may be touched,
    // which is also why the wrapper is copied.
    const std::weak_ptr<bool> alive = _alive;
    const auto wrapper = _wrapper;
    // A missing wrapper or an unknown answer counts as no vibrator, and the end is still
    // announced.
    const std::optional<bool> hasVibrator = wrapper ? co_await wrapper->hasVibrator() : std::nullopt;
    if (alive.expired())
        co_return;
    if (hasVibrator.value_or(false)) {
        co_await wrapper->vibrate(durationMs);
        if (alive.expired())
            co_return;
    }
    _announceEnd();
}

void VibrationMgr::_announceEnd()
{
    // A vibration can outlast close, and its end is then dropped.
    if (_finished.isClosed())
        return;
    // Timers that have fired go here, never from inside their own callback.
    _endTimers.remove_if([](const auto &timer) { return !timer->isActive(); });
    auto &timer = _endTimers.emplace_back(_newTimer());
    timer->start(std::chrono::milliseconds(endDelayMs), [this] { _finished.add({}); });
}

/*
 * Lets writes wait for the next load to end, within a time limit. The first waiter creates the
 * pending completer and starts the timer, and later ones share both. The end of a load, the timer
 * or the destructor completes it for all of them, whichever comes first.
 */
#include "repositories/WaitForDataRefresh.h"

#include "core/QtSingleShotTimer.h"
#include "core/ServiceLocator.h"

WaitForDataRefresh::WaitForDataRefresh(NewTimer newTimer) : _newTimer(std::move(newTimer)) {}

WaitForDataRefresh::~WaitForDataRefresh()
{
    *_alive = false;
    // No refresh can come any more; a write still waiting must not hang.
    if (const auto pending = std::exchange(_pending, nullptr))
        pending->complete(NetworkResponse<void>(false, 408));
}

QCoro::Task<NetworkResponse<void>> WaitForDataRefresh::waitForNextDataRefresh()
{
    std::shared_ptr<Pending> pending = _pending;
    // Joining does not restart the timer: a write that joins after 3000 ms has the remaining 2000
    // ms.
    if (!pending) {
        pending = std::make_shared<Pending>();
        _pending = pending;
        if (!_timer) {
            if (_newTimer)
                _timer = _newTimer();
            else if (const auto registered = ServiceLocator::tryGet<RefreshWaitTimers>(); registered && registered->newTimer)
                _timer = registered->newTimer();
            else
                _timer = std::make_unique<QtSingleShotTimer>();
        }
        _timer->start(refreshTimeLimit, [this] { _finish(NetworkResponse<void>(false, 408)); });
    }
    // A copy of the shared flag, readable even if this object is destroyed during the wait. The
    // comparison below spares a newer wait.
    const std::shared_ptr<bool> alive = _alive;
    NetworkResponse<void> result = co_await pending->future();
    if (*alive && _pending == pending)
        _pending.reset();
    co_return result;
}

void WaitForDataRefresh::completeRefresh(const NetworkResponse<void> &response)
{
    if (!_pending || _pending->isCompleted())
        return;
    if (_timer)
        _timer->cancel();
    _finish(response);
}

void WaitForDataRefresh::_finish(const NetworkResponse<void> &response)
{
    // Cleared first: a waiter resumed inside complete may start the next wait.
    if (const auto pending = std::exchange(_pending, nullptr))
        pending->complete(response);
}

#include "repositories/QueuedReload.h"

#include <utility>

QueuedReload::QueuedReload(Load load) : _load(std::move(load)) {}

QueuedReload::~QueuedReload()
{
    dispose();
}

void QueuedReload::request()
{
    if (!*_alive)
        return;
    if (_inProgress) {
        _queued = true;
        return;
    }
    _run();
}

void QueuedReload::dispose()
{
    *_alive = false;
    _queued = false;
}

QCoro::Task<void> QueuedReload::_run()
{
    // The owner (and this object with it) may be gone when a load ends.
    const std::shared_ptr<bool> alive = _alive;
    do {
        _inProgress = true;
        co_await _load();
        if (!*alive)
            co_return;
        _inProgress = false;
    } while (std::exchange(_queued, false));
}

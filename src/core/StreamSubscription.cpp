/*
 * Ends a subscription through the state its copies share, so a second cancel from any copy does
 * nothing.
 */
#include "core/StreamSubscription.h"

void StreamSubscription::cancel()
{
    if (!_state || !_state->active)
        return;
    _state->active = false;
    if (auto detach = std::move(_state->detach)) {
        _state->detach = nullptr;
        detach();
    }
}

bool StreamSubscription::isActive() const
{
    return _state && _state->active;
}

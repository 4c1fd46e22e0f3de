#pragma once

#include <functional>
#include <memory>

// A listener's hold on a stream. Copies share one subscription; cancelling
// stops every delivery not yet made, including events already queued.
// Dropping the handle does not cancel (keep it in a SubscriptionGroup).
class StreamSubscription
{
public:
    struct State
    {
        bool active = true;
        std::function<void()> detach;
    };

    StreamSubscription() = default;
    explicit StreamSubscription(std::shared_ptr<State> state) : _state(std::move(state)) {}

    void cancel();
    // False once cancelled, after the stream's end was delivered, or for a
    // subscription to a stream that no longer exists.
    bool isActive() const;

private:
    std::shared_ptr<State> _state;
};

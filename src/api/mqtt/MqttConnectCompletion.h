#pragma once

#include "api/mqtt/MqttConnectResult.h"

#include <coroutine>
#include <memory>
#include <optional>

// The one result of a connect call, awaitable once. Copies share the result,
// so a waiter awaiting its own copy is resumed even when the connection that
// completes it is destroyed first (its destructor completes it as aborted).
// The waiter resumes later on the event loop, never inside complete().
class MqttConnectCompletion
{
    struct State
    {
        std::optional<MqttConnectResult> result;
        std::coroutine_handle<> waiter;
    };

public:
    // The first result wins; later ones are ignored.
    void complete(MqttConnectResult result);
    bool isCompleted() const { return _state->result.has_value(); }

    // Made by a constructor and owning nothing: GCC 12 destroys the members
    // of an aggregate awaiter temporary twice. The awaited copy keeps the
    // state alive.
    class Awaiter
    {
    public:
        explicit Awaiter(State *state) : _state(state) {}
        bool await_ready() const noexcept { return _state->result.has_value(); }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { _state->waiter = waiter; }
        MqttConnectResult await_resume() const { return *_state->result; }

    private:
        State *_state;
    };
    // Await a copy that lives in the waiting frame (a named local).
    Awaiter operator co_await() const { return Awaiter(_state.get()); }

private:
    std::shared_ptr<State> _state = std::make_shared<State>();
};

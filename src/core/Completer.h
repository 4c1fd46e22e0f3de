#pragma once

#include <QCoroTask>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A value that becomes available once, awaited by any number of coroutines.
// `future()` may be awaited before or after `complete`; every awaiter gets a
// copy of the value. Awaiters are resumed inside `complete`, one after the
// other, in the order they started waiting. A second `complete` is ignored.
template <typename T>
class Completer
{
public:
    Completer() = default;
    Completer(const Completer &) = delete;
    Completer &operator=(const Completer &) = delete;

    bool isCompleted() const { return _state->value.has_value(); }

    void complete(T value)
    {
        if (_state->value)
            return;
        _state->value = std::move(value);
        // Keep the state alive while awaiters run: one of them may drop the
        // last reference to this completer.
        auto state = _state;
        auto waiters = std::move(state->waiters);
        state->waiters.clear();
        for (auto handle : waiters)
            handle.resume();
    }

    // Holds its own reference to the shared state, so it may outlive the
    // completer.
    QCoro::Task<T> future() const { return wait(_state); }

private:
    struct State
    {
        std::optional<T> value;
        std::vector<std::coroutine_handle<>> waiters;
    };

    // Made by a constructor and holding nothing to destroy: GCC 12 destroys
    // the members of an aggregate temporary in a co_await expression twice.
    class Awaiter
    {
    public:
        explicit Awaiter(State *state) : _state(state) {}
        bool await_ready() const noexcept { return _state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) { _state->waiters.push_back(handle); }
        void await_resume() const noexcept {}

    private:
        State *_state;
    };

    // `state` keeps the shared state alive while this waits.
    static QCoro::Task<T> wait(std::shared_ptr<State> state)
    {
        co_await Awaiter(state.get());
        // A copy of its own: QCoro's Task moves from any lvalue it is handed,
        // which would empty the value for the awaiters after this one.
        T value = *state->value;
        co_return value;
    }

    std::shared_ptr<State> _state = std::make_shared<State>();
};

#pragma once

#include "api/rest/RestOutcome.h"

#include <QCoroTask>
#include <QTimer>

#include <any>
#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>

// Waits for a running task for at most a given time, on a timer of its own.
// The first of the two to end decides: the task's outcome, or none when the
// time ran out. A task that ends late runs to its end and its outcome is
// dropped; it is never cancelled.
class RequestTimeLimit
{
public:
    static QCoro::Task<std::optional<RestOutcome<std::any>>> await(QCoro::Task<RestOutcome<std::any>> task,
                                                                  std::chrono::milliseconds limit);

private:
    struct State
    {
        std::optional<std::optional<RestOutcome<std::any>>> result;
        std::coroutine_handle<> waiter;
        QTimer timer;

        void settle(std::optional<RestOutcome<std::any>> outcome);
    };

    struct Awaiter
    {
        State *state;
        bool await_ready() const noexcept { return state->result.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
        void await_resume() const noexcept {}
    };

    static QCoro::Task<> _forward(std::shared_ptr<State> state, QCoro::Task<RestOutcome<std::any>> task);
};

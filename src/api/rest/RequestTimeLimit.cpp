#include "api/rest/RequestTimeLimit.h"

void RequestTimeLimit::State::settle(std::optional<RestOutcome<std::any>> outcome)
{
    if (result)
        return;
    result = std::move(outcome);
    timer.stop();
    if (auto handle = std::exchange(waiter, {}))
        handle.resume();
}

QCoro::Task<std::optional<RestOutcome<std::any>>> RequestTimeLimit::await(QCoro::Task<RestOutcome<std::any>> task,
                                                                         std::chrono::milliseconds limit)
{
    auto state = std::make_shared<State>();
    state->timer.setSingleShot(true);
    // The timer belongs to the state, so the connection ends with it. The
    // forwarding task keeps the state alive until the awaited task ends.
    QObject::connect(&state->timer, &QTimer::timeout, [raw = state.get()] { raw->settle(std::nullopt); });
    state->timer.start(limit);
    _forward(state, std::move(task));
    // An lvalue: GCC 12 destroys a prvalue awaitable twice when QCoro's
    // await_transform hands it on by reference.
    Awaiter awaiter{state.get()};
    co_await awaiter;
    co_return std::move(*state->result);
}

QCoro::Task<> RequestTimeLimit::_forward(std::shared_ptr<State> state, QCoro::Task<RestOutcome<std::any>> task)
{
    RestOutcome<std::any> outcome = co_await task;
    state->settle(std::move(outcome));
}

#pragma once

#include "support/WaitFor.h"

#include <QCoroTask>
#include <memory>
#include <optional>
#include <utility>

namespace testsupport {

// A task's result as it comes, for results without a default constructor
// (QCoro::waitFor needs one) and for tasks that run side by side.
template <typename T>
class RunningTask
{
public:
    explicit RunningTask(QCoro::Task<T> task) : _result(std::make_shared<std::optional<T>>())
    {
        _keep(std::move(task), _result);
    }

    bool done() const { return _result->has_value(); }
    // Only once done.
    const T &result() const { return **_result; }
    const T *operator->() const { return &result(); }
    // Spins the event loop until done or the time is up.
    bool wait(int timeoutMs = 5000) const
    {
        return waitFor([this] { return done(); }, timeoutMs);
    }

private:
    static QCoro::Task<void> _keep(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> into)
    {
        T value = co_await std::move(task);
        into->emplace(std::move(value));
    }

    std::shared_ptr<std::optional<T>> _result;
};

// Runs the task to its end on the event loop; none when it took too long.
template <typename T>
std::optional<T> awaitTask(QCoro::Task<T> task, int timeoutMs = 5000)
{
    RunningTask<T> running(std::move(task));
    if (!running.wait(timeoutMs))
        return std::nullopt;
    return running.result();
}

// Runs the task to its end on the event loop, however long it takes.
template <typename T>
T resultOf(QCoro::Task<T> task)
{
    std::optional<T> out;
    QCoro::waitFor([](QCoro::Task<T> t, std::optional<T> *into) -> QCoro::Task<void> {
        *into = co_await std::move(t);
    }(std::move(task), &out));
    return std::move(*out);
}

} // namespace testsupport

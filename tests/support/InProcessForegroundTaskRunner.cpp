/*
 * Runs a task's coroutines in this process and follows them through shared flags and a counter
 * that small wrapper coroutines change at the end. Requests sent before setTaskHandler() are kept
 * in `_waiting`, later ones go straight to the handler. The wait methods poll that state.
 */
#include "support/InProcessForegroundTaskRunner.h"

#include "support/WaitFor.h"

namespace testsupport {

namespace {

// The flag is shared, not a reference to a member, because the wrapped task may end after the
// runner is gone.
QCoro::Task<void> markDone(QCoro::Task<void> task, std::shared_ptr<bool> done)
{
    co_await std::move(task);
    *done = true;
}

QCoro::Task<void> countDown(QCoro::Task<void> task, std::shared_ptr<int> running)
{
    co_await std::move(task);
    --*running;
}

} // namespace

InProcessForegroundTaskRunner::InProcessForegroundTaskRunner() = default;

InProcessForegroundTaskRunner::~InProcessForegroundTaskRunner()
{
    destroy();
}

void InProcessForegroundTaskRunner::start(EntryRoutine entry)
{
    markDone(entry(*this), _entryDone);
}

void InProcessForegroundTaskRunner::setTaskHandler(std::shared_ptr<ForegroundTaskHandler> handler)
{
    if (_destroyed)
        return;
    _handler = std::move(handler);
    for (auto &data : std::exchange(_waiting, {}))
        _handOver(std::move(data));
    markDone(_handler->onStart(), _startDone);
}

void InProcessForegroundTaskRunner::sendDataToMain(const nlohmann::ordered_json &data)
{
    messages.push_back(data);
}

void InProcessForegroundTaskRunner::sendDataToTask(nlohmann::ordered_json data)
{
    if (_destroyed)
        return;
    if (!_handler) {
        _waiting.push_back(std::move(data));
        return;
    }
    _handOver(std::move(data));
}

void InProcessForegroundTaskRunner::_handOver(nlohmann::ordered_json data)
{
    // Counted before the call, since a handler that never suspends runs countDown() to its end at
    // once: 0 to 1 and back to 0.
    ++*_requestsRunning;
    countDown(_handler->onReceiveData(std::move(data)), _requestsRunning);
}

void InProcessForegroundTaskRunner::pressNotificationButton(const QString &buttonId)
{
    if (_handler && !_destroyed)
        _handler->onNotificationButtonPressed(buttonId);
}

bool InProcessForegroundTaskRunner::destroy(int timeoutMs)
{
    if (_destroyed)
        return true;
    // Set before onDestroy() runs, so requests and button presses made meanwhile are dropped. A
    // second destroy() answers true at once, even when the first ran out of time.
    _destroyed = true;
    if (!_handler)
        return true;
    const auto done = std::make_shared<bool>(false);
    markDone(_handler->onDestroy(), done);
    return waitFor([done] { return *done; }, timeoutMs);
}

bool InProcessForegroundTaskRunner::waitForStart(int timeoutMs) const
{
    return waitFor([this] { return startDone(); }, timeoutMs);
}

bool InProcessForegroundTaskRunner::waitForRequests(int timeoutMs) const
{
    return waitFor([this] { return *_requestsRunning == 0; }, timeoutMs);
}

std::vector<nlohmann::ordered_json> InProcessForegroundTaskRunner::messagesOfType(int type) const
{
    std::vector<nlohmann::ordered_json> found;
    for (const auto &message : messages) {
        if (message.value("type", -1) == type)
            found.push_back(message);
    }
    return found;
}

nlohmann::ordered_json InProcessForegroundTaskRunner::waitForMessage(
    int type, const std::function<bool(const nlohmann::ordered_json &)> &match, int timeoutMs) const
{
    // Each check goes through `messages` from the start, so a message that came before this call
    // counts too and the oldest match is answered.
    nlohmann::ordered_json found;
    waitFor(
        [&] {
            for (const auto &message : messages) {
                if (message.value("type", -1) == type && (!match || match(message))) {
                    found = message;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

} // namespace testsupport

#pragma once

#include <QCoroTask>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

class ForegroundTaskHandler;

// The platform's runner of the background task: it runs the task in an
// instance of its own, hands it the main instance's requests and carries its
// messages back. This desktop build has no platform runner and never starts
// the task.
class ForegroundTaskRunner
{
public:
    // The runner of this instance, or none.
    static ForegroundTaskRunner *current();

    ForegroundTaskRunner();
    virtual ~ForegroundTaskRunner();
    ForegroundTaskRunner(const ForegroundTaskRunner &) = delete;
    ForegroundTaskRunner &operator=(const ForegroundTaskRunner &) = delete;

    // The task's entry routine, called once in the task's instance; it gives
    // its handler back through setTaskHandler.
    using EntryRoutine = std::function<QCoro::Task<void>(ForegroundTaskRunner &)>;
    virtual void start(EntryRoutine entry) = 0;
    virtual void setTaskHandler(std::shared_ptr<ForegroundTaskHandler> handler) = 0;
    // To the main instance, without acknowledgement.
    virtual void sendDataToMain(const nlohmann::ordered_json &data) = 0;
};

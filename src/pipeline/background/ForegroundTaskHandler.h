#pragma once

#include <QCoroTask>
#include <QString>
#include <nlohmann/json.hpp>

// What the background task runner calls on the task it runs. The runner need
// not wait for the tasks these return: each goes on by itself.
class ForegroundTaskHandler
{
public:
    virtual ~ForegroundTaskHandler() = default;

    // Once, after the runner was given the handler; completes when the start
    // has ended.
    virtual QCoro::Task<void> onStart() = 0;
    // One request of the main instance, as it was sent; completes when it
    // has been applied or dropped.
    virtual QCoro::Task<void> onReceiveData(nlohmann::ordered_json data) = 0;
    virtual void onNotificationButtonPressed(const QString &buttonId) = 0;
    // Once, when the task ends; nothing is called after it. Completes when
    // what the task ran has been taken down.
    virtual QCoro::Task<void> onDestroy() = 0;
};

#pragma once

#include "core/Completer.h"
#include "core/SubscriptionGroup.h"
#include "pipeline/background/ForegroundTaskHandler.h"

#include <QObject>
#include <chrono>
#include <memory>

class Logger;
class NotificationServiceInterface;
class NotificationServiceMgr;

// The background task of the Android variant: it runs the instance's own
// notification service, which alerts by itself, reports what the service
// hears to the main instance, and subscribes the topics the main instance
// asks for.
class AndroidForegroundServiceTaskHandler : public QObject, public ForegroundTaskHandler
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultStartWaitLimit{120000};

    // `startWaitLimit`: how long a request that came before the service
    // waits for it before it is dropped.
    explicit AndroidForegroundServiceTaskHandler(Logger &logger,
                                                 std::chrono::milliseconds startWaitLimit = defaultStartWaitLimit);
    ~AndroidForegroundServiceTaskHandler() override;

    QCoro::Task<void> onStart() override;
    QCoro::Task<void> onReceiveData(nlohmann::ordered_json data) override;
    void onNotificationButtonPressed(const QString &buttonId) override;
    QCoro::Task<void> onDestroy() override;

    // The task's service; none until the start.
    NotificationServiceInterface *service() const { return _service; }

private:
    QCoro::Task<void> _processReceivedData(nlohmann::ordered_json data);
    // True when the start ended within the limit.
    QCoro::Task<bool> _waitForStart();
    void _logUnableToParse(const QString &error);
    void _broadcastState();

    Logger &_logger;
    const std::chrono::milliseconds _startWaitLimit;
    // Held so the service outlives a locator that forgets it while the task
    // still runs.
    std::shared_ptr<NotificationServiceMgr> _serviceOwner;
    NotificationServiceInterface *_service = nullptr;
    bool _destroyed = false;
    SubscriptionGroup _subscriptions;
    quint64 _statusListener = 0;
    // Made by the first request that has to wait, completed when the start
    // has ended (false when the task ended first).
    std::shared_ptr<Completer<bool>> _startCompletion;
};

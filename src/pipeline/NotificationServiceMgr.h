#pragma once

#include "pipeline/ApiUpdateSubscriber.h"
#include "pipeline/NotificationService.h"

#include <QCoroTask>
#include <QObject>
#include <functional>

// Runs the notification service of the signed-in user from a sign-in or a
// restored session to the end of the session. Registered with the service
// locator at start-up; lives as long as the process.
class NotificationServiceMgr : public QObject
{
    Q_OBJECT

public:
    static NotificationServiceMgr &instance();

    // Takes a hold on something for the session and answers how to give it
    // back; an empty answer holds nothing.
    using AcquireSessionHold = std::function<std::function<void()>()>;

    // The first three go to the service, called at every start.
    // `acquireCustomCategories` is called after each start and its hold given
    // back after the stop, so the custom categories stay loaded and current
    // through the session; start-up gives it in the main instance only.
    explicit NotificationServiceMgr(
        NotificationService::AcquireSessionNotifications acquireSessionNotifications = {},
        NotificationService::AcquireSessionSubscriptions acquireSessionSubscriptions = {},
        NotificationService::AcquireRingtoneSounds acquireRingtoneSounds = {},
        AcquireSessionHold acquireCustomCategories = {});

    // Completes when the start has run (at most about a second of waiting
    // for the broker).
    QCoro::Task<void> start();
    // Waits for a start still under way, then stops; harmless when the
    // service is not running.
    QCoro::Task<void> stop();
    // The session is ending: nothing of it shows any more, up to the stop.
    void endAlerts() { _nativeService.endAlerts(); }

    bool isRunning() const { return _nativeService.isStarted(); }

    // How the rest of the program reaches the service.
    NotificationServiceInterface &notificationService() { return _nativeService; }

    // A new subscriber for an owner that follows update topics; the broker
    // always counts among its relevant services.
    std::unique_ptr<ApiUpdateSubscriber> createApiUpdateSubscriber(const QList<SystemServiceType> &relevantServices = {})
    {
        return notificationService().createApiUpdateSubscriber(relevantServices);
    }

    // Every new notification delivered for the signed-in user, across
    // sessions.
    Stream<MyNotificationDto> onNotification() const { return _nativeService.onNotification(); }

signals:
    void runningChanged();

private:
    NotificationService _nativeService;
    AcquireSessionHold _acquireCustomCategories;
    std::function<void()> _releaseCustomCategories;
};

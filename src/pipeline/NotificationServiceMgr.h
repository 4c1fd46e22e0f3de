#pragma once

#include "pipeline/ApiUpdateSubscriber.h"
#include "pipeline/NotificationService.h"

#include <QCoroTask>
#include <QObject>

// Runs the notification service of the signed-in user from a sign-in or a
// restored session to the end of the session. Registered with the service
// locator at start-up; lives as long as the process.
class NotificationServiceMgr : public QObject
{
    Q_OBJECT

public:
    static NotificationServiceMgr &instance();

    // All go to the service, called at every start.
    explicit NotificationServiceMgr(
        NotificationService::AcquireSessionNotifications acquireSessionNotifications = {},
        NotificationService::AcquireSessionSubscriptions acquireSessionSubscriptions = {},
        NotificationService::AcquireRingtoneSounds acquireRingtoneSounds = {});

    // Completes when the start has run (at most about a second of waiting
    // for the broker).
    QCoro::Task<void> start();
    // Waits for a start still under way, then stops; harmless when the
    // service is not running.
    QCoro::Task<void> stop();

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
};

#pragma once

#include "pipeline/NotificationService.h"

#include <QCoroTask>
#include <QObject>

// Runs the notification service of the signed-in user (the MQTT connection,
// the per-session managers, the user's repositories) from a sign-in or a
// restored session to the end of the session. Registered with the service
// locator at start-up.
class NotificationServiceMgr : public QObject
{
    Q_OBJECT

public:
    static NotificationServiceMgr &instance();

    NotificationServiceMgr();

    // Completes when the start has run (at most about a second of waiting
    // for the broker).
    QCoro::Task<void> start();
    // Waits for a start still under way, then stops; harmless when the
    // service is not running.
    QCoro::Task<void> stop();

    bool isRunning() const { return _notificationService.isStarted(); }
    NotificationService &notificationService() { return _notificationService; }

    // Every new notification delivered for the signed-in user, across
    // sessions.
    Stream<MyNotificationDto> onNotification() const { return _notificationService.onNotification(); }

signals:
    void runningChanged();

private:
    NotificationService _notificationService;
};

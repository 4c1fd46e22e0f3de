#pragma once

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

    // Completes when the start has run.
    QCoro::Task<void> start();
    // Stops a running service; harmless when it is not running. (A start that
    // waits on something will have to be waited for here.)
    QCoro::Task<void> stop();

    bool isRunning() const { return _running; }

signals:
    void runningChanged();

private:
    bool _running = false;
};

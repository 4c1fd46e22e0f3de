#pragma once

#include <QCoroTask>

// What a session starts and ends on the floors above it: the notification
// service, the system notifications and the disconnect sound. The notification
// pipeline implements it; start-up registers that with the service locator.
class SessionPipeline
{
public:
    // The registered instance, read from the service locator once.
    static SessionPipeline &instance();

    virtual ~SessionPipeline() = default;

    // Completes when the start has run (at most about a second of waiting for
    // the broker).
    virtual QCoro::Task<void> startNotificationService() = 0;
    // Waits for a start still under way, then stops.
    virtual QCoro::Task<void> stopNotificationService() = 0;
    // The logout has begun: nothing of the session may show from here on,
    // also what its alerts still had on the way (the stop comes later).
    virtual void endAlerts() = 0;
    // Withdraws every system notification of the program.
    virtual QCoro::Task<void> cancelAllNotifications() = 0;
    // The sound of a session the server ended; completes once it has played
    // or its time limit has passed.
    virtual QCoro::Task<void> playDisconnectSound() = 0;
};

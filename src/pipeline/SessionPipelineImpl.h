#pragma once

#include "app/session/SessionPipeline.h"

#include <QString>

// The session's hold on the notification pipeline: the process-wide
// notification service and system notifications, and a player of its own
// for each disconnect sound.
class SessionPipelineImpl : public SessionPipeline
{
public:
    static const QString disconnectSoundName;
    static constexpr int disconnectSoundLimitMs = 6000;

    QCoro::Task<void> startNotificationService() override;
    QCoro::Task<void> stopNotificationService() override;
    void endAlerts() override;
    QCoro::Task<void> cancelAllNotifications() override;
    QCoro::Task<void> playDisconnectSound() override;
};

#pragma once

#include "pipeline/LocalNotificationPluginWrapper.h"

namespace testsupport {

// System notifications that show nothing: counts what it was asked.
class FakeLocalNotificationPluginWrapper : public LocalNotificationPluginWrapper
{
public:
    QCoro::Task<bool> initialize(QString appName, QString appId, QString activationId) override;
    QCoro::Task<void> cancelAll() override;

    bool initializeAnswer = true;
    int initializations = 0;
    int cancelAlls = 0;
    // How long withdrawing takes, as a slow notification server would.
    int cancelAllDelayMs = 0;
};

} // namespace testsupport

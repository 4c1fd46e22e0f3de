#pragma once

#include <QCoroTask>
#include <QString>

// The program's hold on the platform's system notifications, built once by
// HardwareServiceFactory; LocalNotificationMgr shows and withdraws system
// notifications through it.
class LocalNotificationPluginWrapper
{
public:
    virtual ~LocalNotificationPluginWrapper() = default;

    // Sets system notifications up for this program; false when the platform
    // refuses.
    virtual QCoro::Task<bool> initialize(QString appName, QString appId, QString activationId);
    // Withdraws every system notification of the program.
    virtual QCoro::Task<void> cancelAll();
    // The desktop asks the user nothing: always granted.
    virtual QCoro::Task<bool> requestNotificationsPermission();
};

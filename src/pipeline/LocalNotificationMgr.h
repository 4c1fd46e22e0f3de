#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>

class LocalNotificationPluginWrapper;

// The program's system notifications.
class LocalNotificationMgr
{
public:
    static const QString appName;
    static const QString activationId;

    // Over the wrapper of HardwareServiceFactory.
    static LocalNotificationMgr &instance();

    explicit LocalNotificationMgr(std::shared_ptr<LocalNotificationPluginWrapper> wrapper);

    // "Tessaront.Korimba.Windows.<version>".
    static QString appId();

    // A refusal of the platform is logged; start-up goes on.
    QCoro::Task<void> init();
    // Forgets the notifications shown and withdraws them all.
    QCoro::Task<void> cancelAllNotifications();

private:
    std::shared_ptr<LocalNotificationPluginWrapper> _wrapper;
};

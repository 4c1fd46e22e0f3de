#pragma once

#include "platform/LocalNotificationDetails.h"
#include "platform/LocalNotificationSettings.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class FreedesktopNotifications;

// The program's hold on the platform's toast service, built once by
// HardwareServiceFactory; LocalNotificationMgr shows and withdraws system
// notifications through it. Each call goes to the service unchanged.
class LocalNotificationPluginWrapper
{
public:
    // Called when the user taps a toast, with the payload it was shown with.
    using TapHandler = std::function<void(std::optional<QString> payload)>;

    // The desktop's notification server on the session bus, reached on first use.
    LocalNotificationPluginWrapper();
    explicit LocalNotificationPluginWrapper(std::shared_ptr<FreedesktopNotifications> service);
    virtual ~LocalNotificationPluginWrapper();

    // False when the service does not answer.
    virtual QCoro::Task<bool> initialize(LocalNotificationSettings settings, TapHandler onTap);
    // Shows the toast with that system id, replacing the one shown before
    // under it; false when the service did not take it.
    virtual QCoro::Task<bool> show(int id, QString title, QString text, LocalNotificationDetails details,
                                   QString payload);
    virtual QCoro::Task<void> cancel(int id);
    // Withdraws every system notification of the program.
    virtual QCoro::Task<void> cancelAll();
    // The desktop asks the user nothing: always granted.
    virtual QCoro::Task<bool> requestNotificationsPermission();

private:
    FreedesktopNotifications &_service();

    std::shared_ptr<FreedesktopNotifications> _notifications;
};

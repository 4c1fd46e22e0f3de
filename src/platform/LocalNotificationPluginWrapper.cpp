/*
 * Hands toast requests to a FreedesktopNotifications object, which is either given to the
 * constructor or made on the session bus by the first call that needs it. The forwarding methods
 * return the service's own task rather than awaiting it in a coroutine of their own.
 */
#include "platform/LocalNotificationPluginWrapper.h"

#include "platform/FreedesktopNotifications.h"

#include <QDBusConnection>

LocalNotificationPluginWrapper::LocalNotificationPluginWrapper() = default;

LocalNotificationPluginWrapper::LocalNotificationPluginWrapper(std::shared_ptr<FreedesktopNotifications> service)
    : _notifications(std::move(service))
{
}

LocalNotificationPluginWrapper::~LocalNotificationPluginWrapper() = default;

// Calls reach the service through here, since _notifications stays null after default construction
// until the first use.
FreedesktopNotifications &LocalNotificationPluginWrapper::_service()
{
    if (!_notifications)
        _notifications = std::make_shared<FreedesktopNotifications>(QDBusConnection::sessionBus());
    return *_notifications;
}

QCoro::Task<bool> LocalNotificationPluginWrapper::initialize(LocalNotificationSettings settings, TapHandler onTap)
{
    // The freedesktop server knows an application by its name and desktop entry.
    return _service().initialize(settings.appName, settings.desktopEntry, std::move(onTap));
}

// The service takes the payload before the details, the reverse of this signature.
QCoro::Task<bool> LocalNotificationPluginWrapper::show(int id, QString title, QString text,
                                                       LocalNotificationDetails details, QString payload)
{
    return _service().show(id, std::move(title), std::move(text), std::move(payload), std::move(details));
}

QCoro::Task<void> LocalNotificationPluginWrapper::cancel(int id)
{
    return _service().cancel(id);
}

QCoro::Task<void> LocalNotificationPluginWrapper::cancelAll()
{
    return _service().cancelAll();
}

// Answers without creating or contacting the service.
QCoro::Task<bool> LocalNotificationPluginWrapper::requestNotificationsPermission()
{
    co_return true;
}

/*
 * These default bodies touch no platform service: each finishes without suspending, and both
 * requests answer true.
 */
#include "pipeline/LocalNotificationPluginWrapper.h"

QCoro::Task<bool> LocalNotificationPluginWrapper::initialize(QString, QString, QString)
{
    co_return true;
}

QCoro::Task<void> LocalNotificationPluginWrapper::cancelAll()
{
    co_return;
}

QCoro::Task<bool> LocalNotificationPluginWrapper::requestNotificationsPermission()
{
    co_return true;
}

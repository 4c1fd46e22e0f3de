#include "pipeline/NotificationServiceMgr.h"

#include "core/ServiceLocator.h"

NotificationServiceMgr &NotificationServiceMgr::instance()
{
    return ServiceLocator::readOnce<NotificationServiceMgr>();
}

NotificationServiceMgr::NotificationServiceMgr() = default;

QCoro::Task<void> NotificationServiceMgr::start()
{
    const bool wasRunning = isRunning();
    co_await _notificationService.startService();
    if (!wasRunning && isRunning())
        emit runningChanged();
}

QCoro::Task<void> NotificationServiceMgr::stop()
{
    const bool wasRunning = isRunning();
    co_await _notificationService.stopService();
    if (wasRunning && !isRunning())
        emit runningChanged();
}

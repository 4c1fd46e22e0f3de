#include "pipeline/NotificationServiceMgr.h"

#include "core/ServiceLocator.h"

NotificationServiceMgr &NotificationServiceMgr::instance()
{
    return ServiceLocator::readOnce<NotificationServiceMgr>();
}

NotificationServiceMgr::NotificationServiceMgr(
    NotificationService::AcquireSessionNotifications acquireSessionNotifications,
    NotificationService::AcquireSessionSubscriptions acquireSessionSubscriptions,
    NotificationService::AcquireRingtoneSounds acquireRingtoneSounds)
    : _nativeService(std::move(acquireSessionNotifications), std::move(acquireSessionSubscriptions),
                     std::move(acquireRingtoneSounds))
{
}

QCoro::Task<void> NotificationServiceMgr::start()
{
    QPointer<NotificationServiceMgr> self(this);
    const bool wasRunning = isRunning();
    co_await _nativeService.startService();
    if (!self)
        co_return;
    // Not built yet: the custom categories, which the main instance is to
    // hold here for the session so that they are loaded and kept current.
    if (!wasRunning && isRunning())
        emit runningChanged();
}

QCoro::Task<void> NotificationServiceMgr::stop()
{
    QPointer<NotificationServiceMgr> self(this);
    const bool wasRunning = isRunning();
    co_await _nativeService.stopService();
    if (!self)
        co_return;
    // Not built yet: the custom categories, to be released here.
    if (wasRunning && !isRunning())
        emit runningChanged();
}

/*
 * Wraps the service's start and stop to add the hold on the custom categories and to announce
 * changes of the running state. Both take the state before the service call and compare it
 * afterwards, so a call that changed nothing sends no signal. The hold is taken after the service
 * has started and given back after it has stopped.
 */
#include "pipeline/NotificationServiceMgr.h"

#include "core/ServiceLocator.h"

#include <utility>

NotificationServiceMgr &NotificationServiceMgr::instance()
{
    return ServiceLocator::readOnce<NotificationServiceMgr>();
}

NotificationServiceMgr::NotificationServiceMgr(
    NotificationService::AcquireSessionNotifications acquireSessionNotifications,
    NotificationService::AcquireSessionSubscriptions acquireSessionSubscriptions,
    NotificationService::AcquireRingtoneSounds acquireRingtoneSounds,
    AcquireSessionHold acquireCustomCategories)
    : _nativeService(std::move(acquireSessionNotifications), std::move(acquireSessionSubscriptions),
                     std::move(acquireRingtoneSounds)),
      _acquireCustomCategories(std::move(acquireCustomCategories))
{
}

QCoro::Task<void> NotificationServiceMgr::start()
{
    QPointer<NotificationServiceMgr> self(this);
    // Read before the await, because the service counts as started as soon as its start begins. A
    // second start during the first thus sees true and emits nothing.
    const bool wasRunning = isRunning();
    co_await _nativeService.startService();
    if (!self)
        co_return;
    // One hold however often start is called, and none when a stop undid
    // this start meanwhile; stop gives it back.
    if (isRunning() && _acquireCustomCategories && !_releaseCustomCategories)
        _releaseCustomCategories = _acquireCustomCategories();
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
    // Taken out of the member before it is called, so the hold is released once and the next start
    // can take a new one.
    if (const auto release = std::exchange(_releaseCustomCategories, nullptr))
        release();
    if (wasRunning && !isRunning())
        emit runningChanged();
}

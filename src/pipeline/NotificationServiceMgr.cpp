#include "pipeline/NotificationServiceMgr.h"

#include "core/ServiceLocator.h"

NotificationServiceMgr &NotificationServiceMgr::instance()
{
    return ServiceLocator::readOnce<NotificationServiceMgr>();
}

NotificationServiceMgr::NotificationServiceMgr() = default;

QCoro::Task<void> NotificationServiceMgr::start()
{
    if (_running)
        co_return;
    _running = true;
    emit runningChanged();
}

QCoro::Task<void> NotificationServiceMgr::stop()
{
    if (!_running)
        co_return;
    _running = false;
    emit runningChanged();
}

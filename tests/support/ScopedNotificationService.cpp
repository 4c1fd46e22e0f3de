/*
 * Registers the notification service lazily, so it is created only when first asked for.
 */
#include "support/ScopedNotificationService.h"

#include "core/ServiceLocator.h"
#include "pipeline/NotificationServiceMgr.h"

namespace testsupport {

ScopedNotificationService::ScopedNotificationService()
{
    // An existing registration belongs to someone else: _registered stays false and the destructor
    // leaves it alone.
    if (ServiceLocator::isRegistered<NotificationServiceMgr>())
        return;
    ServiceLocator::registerLazySingleton<NotificationServiceMgr>(
        [] { return std::make_shared<NotificationServiceMgr>(); });
    _registered = true;
}

ScopedNotificationService::~ScopedNotificationService()
{
    if (_registered)
        ServiceLocator::unregister<NotificationServiceMgr>();
}

} // namespace testsupport

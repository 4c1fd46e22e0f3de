/*
 * Fetches the process-wide provider through ServiceLocator, handing it a factory that can build
 * one.
 */
#include "pipeline/AlarmingNotificationIdProvider.h"

#include "core/ServiceLocator.h"

AlarmingNotificationIdProvider &AlarmingNotificationIdProvider::instance()
{
    return ServiceLocator::processWide<AlarmingNotificationIdProvider>(
        [] { return std::make_shared<AlarmingNotificationIdProvider>(); });
}

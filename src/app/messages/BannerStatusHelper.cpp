/*
 * Keeps the one connection-lost flag for the process, made through the service locator.
 */
#include "app/messages/BannerStatusHelper.h"

#include "core/ServiceLocator.h"

BannerStatusHelper &BannerStatusHelper::instance()
{
    return ServiceLocator::processWide<BannerStatusHelper>([] { return std::make_shared<BannerStatusHelper>(); });
}

/*
 * Keeps the registered provider after first use; an unregistered one is fatal.
 */
#include "core/PathProviderMgr.h"

#include "core/ServiceLocator.h"

PathProviderMgr &PathProviderMgr::instance()
{
    return ServiceLocator::readOnce<PathProviderMgr>();
}

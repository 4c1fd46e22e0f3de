/*
 * Fetches the set-up object, which must already be registered by then.
 */
#include "startup/DependencySetupHelper.h"

#include "core/ServiceLocator.h"

DependencySetupHelper &DependencySetupHelper::instance()
{
    return ServiceLocator::readOnce<DependencySetupHelper>();
}

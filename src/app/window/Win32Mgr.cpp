/*
 * Gives callers the registered Win32Mgr through the service locator, so they depend on the base
 * class alone and not on the platform's implementation.
 */
#include "app/window/Win32Mgr.h"

#include "core/ServiceLocator.h"

Win32Mgr &Win32Mgr::intance()
{
    return ServiceLocator::readOnce<Win32Mgr>();
}

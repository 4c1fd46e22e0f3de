/*
 * Keeps the choice of the concrete Win32Mgr in one factory, which makes a new object on each call
 * and hands its ownership to the caller.
 */
#include "app/window/Win32MgrUniversal.h"

std::unique_ptr<Win32Mgr> getWindowsHelperForPlatform()
{
    return std::make_unique<Win32MgrUniversal>();
}

#pragma once

#include "app/window/Win32Mgr.h"

#include <memory>

// The only Win32Mgr of this build: nothing to do outside Windows.
class Win32MgrUniversal : public Win32Mgr
{
};

// The Win32Mgr of the platform the program runs on.
std::unique_ptr<Win32Mgr> getWindowsHelperForPlatform();

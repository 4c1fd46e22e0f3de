#pragma once

// Windows-only window operations, asked for by the full-screen hand-over of
// the notification pipeline. Registered with the service locator at start-up.
class Win32Mgr
{
public:
    static Win32Mgr &intance();

    virtual ~Win32Mgr() = default;
};

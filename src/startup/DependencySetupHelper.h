#pragma once

// Registers the process-wide objects with the service locator at start-up.
// Itself registered with the locator by the entry point before the start-up
// sequence runs, and read from there once.
class DependencySetupHelper
{
public:
    static DependencySetupHelper &instance();

    virtual ~DependencySetupHelper() = default;

    // The main instance shows the screens; the background instance of the
    // Android variant does not.
    virtual void registerDependencies(bool isMainInstance) = 0;
};

#pragma once

#include "app/RoutePage.h"

class NavigationShell;

// The configuration area's shell around its eight branches.
class ConfigNavigationShell
{
public:
    // The shell with a new ConfigNavigationShellVM (menu flag false) for its
    // subtree, disposed with it.
    static RoutePage route(NavigationShell *shell);
};

#pragma once

#include "app/routing/RoutePage.h"

class NavigationShell;

// The configuration area's shell around its eight branches: a navigation
// rail beside the current branch on a wide window, or in a drawer that the
// screens open with their menu button (ConfigMenuButton) on a narrow one.
class ConfigNavigationShell
{
public:
    // The shell with a new ConfigNavigationShellVM (menu flag false) for its
    // subtree, disposed with it.
    static RoutePage route(NavigationShell *shell);
};

#pragma once

#include "app/RoutePage.h"

class NavigationShell;

// The main application's shell around its three branches (home,
// notifications, profile). Placeholder until the shell is built.
class MainAuthenticatedAppShell
{
public:
    static RoutePage route(NavigationShell *shell);
};

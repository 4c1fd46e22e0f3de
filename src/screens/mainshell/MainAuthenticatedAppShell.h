#pragma once

#include "app/routing/RoutePage.h"

class NavigationShell;

// The main application's shell around its three branches (home,
// notifications, profile): a bottom bar or a side rail by the window's shape,
// the count badge, and the right-hand drawer (Ctrl+M).
class MainAuthenticatedAppShell
{
public:
    static RoutePage route(NavigationShell *shell);
};

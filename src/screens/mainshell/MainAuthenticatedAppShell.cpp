/*
 * Builds the main shell's page from its QML file and a new MainAppNavigationShellVM, which starts
 * following the notifications as soon as it is made.
 */
#include "screens/mainshell/MainAuthenticatedAppShell.h"

#include "screens/mainshell/MainAppNavigationShellVM.h"

RoutePage MainAuthenticatedAppShell::route(NavigationShell *)
{
    return RoutePage::withViewModel(QStringLiteral("MainAuthenticatedAppShell"),
                                    RoutePage::qml(QStringLiteral("screens/mainshell/MainAuthenticatedAppShell.qml")),
                                    std::make_unique<MainAppNavigationShellVM>());
}

/*
 * Builds a RoutePage from the shell's QML page and a view model made for each call, whose
 * ownership passes on.
 */
#include "screens/config/ConfigNavigationShell.h"

#include "screens/config/ConfigNavigationShellVM.h"

RoutePage ConfigNavigationShell::route(NavigationShell *)
{
    return RoutePage::withViewModel(QStringLiteral("ConfigNavigationShell"),
                                    RoutePage::qml(QStringLiteral("screens/config/ConfigNavigationShell.qml")),
                                    std::make_unique<ConfigNavigationShellVM>());
}

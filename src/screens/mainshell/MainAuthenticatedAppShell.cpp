#include "screens/mainshell/MainAuthenticatedAppShell.h"

RoutePage MainAuthenticatedAppShell::route(NavigationShell *)
{
    return RoutePage(QStringLiteral("MainAuthenticatedAppShell"),
                     RoutePage::qml(QStringLiteral("screens/mainshell/MainAuthenticatedAppShell.qml")));
}

/*
 * Builds the route page from its QML file, without a view model; the arguments map it passes is
 * empty.
 */
#include "screens/systemsettings/UserManagementSettingsView.h"

RoutePage UserManagementSettingsView::route()
{
    const QVariantMap arguments = QVariantMap();
    return RoutePage(QStringLiteral("UserManagementSettingsView"), RoutePage::qml(QStringLiteral("screens/systemsettings/UserManagementSettingsView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

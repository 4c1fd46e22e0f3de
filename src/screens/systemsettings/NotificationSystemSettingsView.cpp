/*
 * Builds the route page from its QML file alone, with no view model and an empty arguments map.
 */
#include "screens/systemsettings/NotificationSystemSettingsView.h"

RoutePage NotificationSystemSettingsView::route()
{
    const QVariantMap arguments = QVariantMap();
    return RoutePage(QStringLiteral("NotificationSystemSettingsView"), RoutePage::qml(QStringLiteral("screens/systemsettings/NotificationSystemSettingsView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

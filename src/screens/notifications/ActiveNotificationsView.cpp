/*
 * Builds the route page that ties the screen's name to its QML file, with an empty argument map.
 */
#include "screens/notifications/ActiveNotificationsView.h"

RoutePage ActiveNotificationsView::route()
{
    const QVariantMap arguments = QVariantMap();
    return RoutePage(QStringLiteral("ActiveNotificationsView"), RoutePage::qml(QStringLiteral("screens/notifications/ActiveNotificationsView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

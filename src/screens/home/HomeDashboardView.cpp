/*
 * Returns a page without a view model, whose only property is an empty arguments map.
 */
#include "screens/home/HomeDashboardView.h"

RoutePage HomeDashboardView::route()
{
    const QVariantMap arguments = QVariantMap();
    return RoutePage(QStringLiteral("HomeDashboardView"), RoutePage::qml(QStringLiteral("screens/home/HomeDashboardView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

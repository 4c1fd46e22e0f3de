#include "screens/reports/NotificationReportsView.h"

RoutePage NotificationReportsView::route()
{
    const QVariantMap arguments = QVariantMap();
    return RoutePage(QStringLiteral("NotificationReportsView"), RoutePage::qml(QStringLiteral("screens/reports/NotificationReportsView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

#include "screens/systemstatus/SystemStatusView.h"

RoutePage SystemStatusView::route()
{
    const QVariantMap arguments = QVariantMap();
    return RoutePage(QStringLiteral("SystemStatusView"), RoutePage::qml(QStringLiteral("screens/systemstatus/SystemStatusView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

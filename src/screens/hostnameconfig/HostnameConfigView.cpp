#include "screens/hostnameconfig/HostnameConfigView.h"

RoutePage HostnameConfigView::route()
{
    const QVariantMap arguments = QVariantMap();
    return RoutePage(QStringLiteral("HostnameConfigView"), RoutePage::qml(QStringLiteral("screens/hostnameconfig/HostnameConfigView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

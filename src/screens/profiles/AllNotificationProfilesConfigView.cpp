#include "screens/profiles/AllNotificationProfilesConfigView.h"

RoutePage AllNotificationProfilesConfigView::route()
{
    const QVariantMap arguments = QVariantMap();
    return RoutePage(QStringLiteral("AllNotificationProfilesConfigView"), RoutePage::qml(QStringLiteral("screens/profiles/AllNotificationProfilesConfigView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

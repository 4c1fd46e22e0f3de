#include "screens/fullscreen/FullscreenNotificationView.h"

RoutePage FullscreenNotificationView::route()
{
    const QVariantMap arguments = QVariantMap();
    return RoutePage(QStringLiteral("FullscreenNotificationView"), RoutePage::qml(QStringLiteral("screens/fullscreen/FullscreenNotificationView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

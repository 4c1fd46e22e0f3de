#include "screens/sounds/AllSoundsConfigView.h"

RoutePage AllSoundsConfigView::route()
{
    const QVariantMap arguments = QVariantMap();
    return RoutePage(QStringLiteral("AllSoundsConfigView"), RoutePage::qml(QStringLiteral("screens/sounds/AllSoundsConfigView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

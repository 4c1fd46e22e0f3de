#include "screens/codealert/CreateCodeAlertView.h"

RoutePage CreateCodeAlertView::route()
{
    const QVariantMap arguments = QVariantMap();
    return RoutePage(QStringLiteral("CreateCodeAlertView"), RoutePage::qml(QStringLiteral("screens/codealert/CreateCodeAlertView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

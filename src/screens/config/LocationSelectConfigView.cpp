#include "screens/config/LocationSelectConfigView.h"

RoutePage LocationSelectConfigView::page()
{
    return RoutePage(QStringLiteral("LocationSelectConfigView"),
                     RoutePage::qml(QStringLiteral("screens/config/LocationSelectConfigView.qml")));
}

#include "screens/userprofile/UserProfileView.h"

RoutePage UserProfileView::route(bool isConfig)
{
    const QVariantMap arguments = QVariantMap{
        {QStringLiteral("isConfig"), QVariant(isConfig)},
    };
    return RoutePage(QStringLiteral("UserProfileView"), RoutePage::qml(QStringLiteral("screens/userprofile/UserProfileView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

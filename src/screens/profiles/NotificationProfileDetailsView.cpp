#include "screens/profiles/NotificationProfileDetailsView.h"

RoutePage NotificationProfileDetailsView::route(const QString &profileId)
{
    const QVariantMap arguments = QVariantMap{
        {QStringLiteral("profileId"), QVariant(profileId)},
    };
    return RoutePage(QStringLiteral("NotificationProfileDetailsView"), RoutePage::qml(QStringLiteral("screens/profiles/NotificationProfileDetailsView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

#include "screens/announcements/CreatePublicAnnouncementView.h"

RoutePage CreatePublicAnnouncementView::route(const QString &locationId)
{
    const QVariantMap arguments = QVariantMap{
        {QStringLiteral("locationId"), QVariant(locationId)},
    };
    return RoutePage(QStringLiteral("CreatePublicAnnouncementView"), RoutePage::qml(QStringLiteral("screens/announcements/CreatePublicAnnouncementView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

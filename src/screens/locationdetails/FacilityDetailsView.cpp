#include "screens/locationdetails/FacilityDetailsView.h"

RoutePage FacilityDetailsView::route(const QString &facilityId, const std::optional<QString> &facilityName)
{
    const QVariantMap arguments = QVariantMap{
        {QStringLiteral("facilityId"), QVariant(facilityId)},
        {QStringLiteral("facilityName"), facilityName ? QVariant(*facilityName) : QVariant()},
    };
    return RoutePage(QStringLiteral("FacilityDetailsView"), RoutePage::qml(QStringLiteral("screens/locationdetails/FacilityDetailsView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

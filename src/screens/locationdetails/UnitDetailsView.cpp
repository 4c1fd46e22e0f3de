#include "screens/locationdetails/UnitDetailsView.h"

RoutePage UnitDetailsView::route(const QString &unitId, const std::optional<QString> &unitName)
{
    const QVariantMap arguments = QVariantMap{
        {QStringLiteral("unitId"), QVariant(unitId)},
        {QStringLiteral("unitName"), unitName ? QVariant(*unitName) : QVariant()},
    };
    return RoutePage(QStringLiteral("UnitDetailsView"), RoutePage::qml(QStringLiteral("screens/locationdetails/UnitDetailsView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

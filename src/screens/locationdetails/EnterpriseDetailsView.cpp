#include "screens/locationdetails/EnterpriseDetailsView.h"

RoutePage EnterpriseDetailsView::route(const QString &enterpriseId, const std::optional<QString> &enterpriseName)
{
    const QVariantMap arguments = QVariantMap{
        {QStringLiteral("enterpriseId"), QVariant(enterpriseId)},
        {QStringLiteral("enterpriseName"), enterpriseName ? QVariant(*enterpriseName) : QVariant()},
    };
    return RoutePage(QStringLiteral("EnterpriseDetailsView"), RoutePage::qml(QStringLiteral("screens/locationdetails/EnterpriseDetailsView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

/*
 * Builds the topology page without a view model and passes both ids to QML as arguments.
 */
#include "screens/topology/MyTopologyView.h"

RoutePage MyTopologyView::page(const std::optional<QString> &facilityId, const std::optional<QString> &unitId)
{
    // Both keys are present even without ids: an absent id becomes an invalid QVariant, distinct
    // from an empty string.
    const QVariantMap arguments{
        {QStringLiteral("facilityId"), facilityId ? QVariant(*facilityId) : QVariant()},
        {QStringLiteral("unitId"), unitId ? QVariant(*unitId) : QVariant()},
    };
    return RoutePage(QStringLiteral("MyTopologyView"), RoutePage::qml(QStringLiteral("screens/topology/MyTopologyView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

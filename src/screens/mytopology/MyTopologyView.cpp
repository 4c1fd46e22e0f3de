/*
 * Builds the topology page around a list view model that is not in configuration mode.
 */
#include "screens/mytopology/MyTopologyView.h"

#include "screens/mytopology/MyTopologyListVM.h"
#include "screens/mytopology/MyTopologyListWidget.h"

RoutePage MyTopologyView::route(std::optional<QString> facilityId, std::optional<QString> unitId)
{
    // 1 for a facility, 2 for a unit, 0 for neither; a facility id wins over a unit id, as in the
    // view model's choice of request.
    const int titleKind = facilityId ? 1 : unitId ? 2 : 0;
    return RoutePage::withViewModel(QStringLiteral("MyTopologyView"),
                                    RoutePage::qml(QStringLiteral("screens/mytopology/MyTopologyView.qml")),
                                    MyTopologyListWidget::route(false, facilityId, unitId),
                                    {{QStringLiteral("titleKind"), titleKind}});
}

/*
 * Builds the unit screen's page from its QML file and a new UnitDetailsVM, whose id and name stay
 * fixed once made.
 */
#include "screens/locationdetails/UnitDetailsView.h"

#include "screens/locationdetails/UnitDetailsVM.h"

RoutePage UnitDetailsView::route(const QString &unitId, const std::optional<QString> &unitName)
{
    return RoutePage::withViewModel(QStringLiteral("UnitDetailsView"),
                                    RoutePage::qml(QStringLiteral("screens/locationdetails/UnitDetailsView.qml")),
                                    std::make_unique<UnitDetailsVM>(unitId, unitName));
}

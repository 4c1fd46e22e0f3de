/*
 * Builds the facility screen's page from its QML file and a new FacilityDetailsVM, which keeps its
 * own id and optional name.
 */
#include "screens/locationdetails/FacilityDetailsView.h"

#include "screens/locationdetails/FacilityDetailsVM.h"

RoutePage FacilityDetailsView::route(const QString &facilityId, const std::optional<QString> &facilityName)
{
    return RoutePage::withViewModel(QStringLiteral("FacilityDetailsView"),
                                    RoutePage::qml(QStringLiteral("screens/locationdetails/FacilityDetailsView.qml")),
                                    std::make_unique<FacilityDetailsVM>(facilityId, facilityName));
}

/*
 * Builds the enterprise screen's page from its QML file and a new EnterpriseDetailsVM, whose title
 * falls back to the id without a name.
 */
#include "screens/locationdetails/EnterpriseDetailsView.h"

#include "screens/locationdetails/EnterpriseDetailsVM.h"

RoutePage EnterpriseDetailsView::route(const QString &enterpriseId, const std::optional<QString> &enterpriseName)
{
    return RoutePage::withViewModel(QStringLiteral("EnterpriseDetailsView"),
                                    RoutePage::qml(QStringLiteral("screens/locationdetails/EnterpriseDetailsView.qml")),
                                    std::make_unique<EnterpriseDetailsVM>(enterpriseId, enterpriseName));
}

/*
 * Builds the home dashboard's page from its QML file and a new HomeDashboardVM, which is handed
 * over as a unique_ptr.
 */
#include "screens/homedashboard/HomeDashboardView.h"

#include "screens/homedashboard/HomeDashboardVM.h"

RoutePage HomeDashboardView::route()
{
    return RoutePage::withViewModel(QStringLiteral("HomeDashboardView"),
                                    RoutePage::qml(QStringLiteral("screens/homedashboard/HomeDashboardView.qml")),
                                    std::make_unique<HomeDashboardVM>());
}

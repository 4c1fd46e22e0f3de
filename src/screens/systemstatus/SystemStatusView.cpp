/*
 * Builds the route page for the status diagram and gives it a new SystemStatusViewVM on each call.
 */
#include "screens/systemstatus/SystemStatusView.h"

#include "screens/systemstatus/SystemStatusViewVM.h"

RoutePage SystemStatusView::route()
{
    return RoutePage::withViewModel(QStringLiteral("SystemStatusView"),
                                    RoutePage::qml(QStringLiteral("screens/systemstatus/SystemStatusView.qml")),
                                    std::make_unique<SystemStatusViewVM>());
}

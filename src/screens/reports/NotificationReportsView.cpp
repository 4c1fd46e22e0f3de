/*
 * Builds the route that pairs the report's QML page with a fresh view model, whose construction
 * already starts the load.
 */
#include "screens/reports/NotificationReportsView.h"

#include "screens/reports/NotificationReportsVM.h"

RoutePage NotificationReportsView::route()
{
    return RoutePage::withViewModel(QStringLiteral("NotificationReportsView"),
                                    RoutePage::qml(QStringLiteral("screens/reports/NotificationReportsView.qml")),
                                    std::make_unique<NotificationReportsVM>());
}

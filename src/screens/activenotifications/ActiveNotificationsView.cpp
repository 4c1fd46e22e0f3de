/*
 * Builds the worklist's page: each call makes a new view model, hands its ownership to the page
 * and pairs it with the QML view.
 */
#include "screens/activenotifications/ActiveNotificationsView.h"

#include "screens/activenotifications/ActiveNotificationsVM.h"

RoutePage ActiveNotificationsView::route()
{
    return RoutePage::withViewModel(QStringLiteral("ActiveNotificationsView"),
                                    RoutePage::qml(QStringLiteral("screens/activenotifications/ActiveNotificationsView.qml")),
                                    std::make_unique<ActiveNotificationsVM>());
}

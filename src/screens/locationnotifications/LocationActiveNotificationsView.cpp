/*
 * Builds the routes of the two location notification screens, active and history. Each call makes
 * a new view model for the given location and hands its ownership to the returned page, together
 * with a page name and the QML file that shows it.
 */
#include "screens/locationnotifications/LocationActiveNotificationsView.h"

#include "screens/locationnotifications/LocationActiveNotificationsVM.h"
#include "screens/locationnotifications/LocationHistoryNotificationsVM.h"

RoutePage LocationActiveNotificationsView::route(const QString &locationId)
{
    return RoutePage::withViewModel(
        QStringLiteral("LocationActiveNotificationsView"),
        RoutePage::qml(QStringLiteral("screens/locationnotifications/LocationActiveNotificationsView.qml")),
        std::make_unique<LocationActiveNotificationsVM>(locationId));
}

RoutePage LocationHistoryNotificationsView::route(const QString &locationId)
{
    return RoutePage::withViewModel(
        QStringLiteral("LocationHistoryNotificationsView"),
        RoutePage::qml(QStringLiteral("screens/locationnotifications/LocationHistoryNotificationsView.qml")),
        std::make_unique<LocationHistoryNotificationsVM>(locationId));
}

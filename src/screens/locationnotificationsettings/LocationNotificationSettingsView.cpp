/*
 * Builds the route of the location notification settings screen, whose page owns a new view model;
 * a location name may be absent, and the view model then picks a general title.
 */
#include "screens/locationnotificationsettings/LocationNotificationSettingsView.h"

#include "screens/locationnotificationsettings/LocationNotificationSettingsVM.h"

RoutePage LocationNotificationSettingsView::route(const QString &locationId, const std::optional<QString> &locationName)
{
    return RoutePage::withViewModel(
        QStringLiteral("LocationNotificationSettingsView"),
        RoutePage::qml(QStringLiteral("screens/locationnotificationsettings/LocationNotificationSettingsView.qml")),
        std::make_unique<LocationNotificationSettingsVM>(locationId, locationName));
}

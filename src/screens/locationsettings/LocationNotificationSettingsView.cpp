/*
 * Builds the page of a location's notification settings and passes the location to QML.
 */
#include "screens/locationsettings/LocationNotificationSettingsView.h"

RoutePage LocationNotificationSettingsView::route(const QString &locationId, const std::optional<QString> &locationName)
{
    // An absent name is stored as an invalid QVariant, so the key is there either way and QML can
    // tell it from an empty name.
    const QVariantMap arguments = QVariantMap{
        {QStringLiteral("locationId"), QVariant(locationId)},
        {QStringLiteral("locationName"), locationName ? QVariant(*locationName) : QVariant()},
    };
    return RoutePage(QStringLiteral("LocationNotificationSettingsView"), RoutePage::qml(QStringLiteral("screens/locationsettings/LocationNotificationSettingsView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

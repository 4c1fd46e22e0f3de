/*
 * Builds the page of the alert settings screen, packing the profile id and the category id into
 * one map that is handed over under the name "arguments".
 */
#include "screens/alertsettings/NotificationAlertSettingsView.h"

RoutePage NotificationAlertSettingsView::route(const QString &profileId, const QString &categoryId)
{
    const QVariantMap arguments = QVariantMap{
        {QStringLiteral("profileId"), QVariant(profileId)},
        {QStringLiteral("categoryId"), QVariant(categoryId)},
    };
    return RoutePage(QStringLiteral("NotificationAlertSettingsView"), RoutePage::qml(QStringLiteral("screens/alertsettings/NotificationAlertSettingsView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

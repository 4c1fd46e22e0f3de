/*
 * Builds the route page that pairs the alert settings QML file with a new view model for the given
 * profile and category, and records both ids as page arguments.
 */
#include "screens/profiles/NotificationAlertSettingsView.h"

#include "screens/profiles/NotificationAlertSettingsVM.h"

RoutePage NotificationAlertSettingsView::route(const QString &profileId, const QString &categoryId)
{
    RoutePage page = RoutePage::withViewModel(
        QStringLiteral("NotificationAlertSettingsView"),
        RoutePage::qml(QStringLiteral("screens/profiles/NotificationAlertSettingsView.qml")),
        std::make_unique<NotificationAlertSettingsVM>(profileId, categoryId));
    page.setArguments({{QStringLiteral("profileId"), profileId}, {QStringLiteral("categoryId"), categoryId}});
    return page;
}

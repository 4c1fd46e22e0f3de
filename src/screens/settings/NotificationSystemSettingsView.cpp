/*
 * Builds the page of this screen from its QML file and a view model made anew on each call, so
 * unapplied edits end with their page.
 */
#include "screens/settings/NotificationSystemSettingsView.h"

#include "screens/settings/NotificationSystemSettingsViewVM.h"

RoutePage NotificationSystemSettingsView::route()
{
    return RoutePage::withViewModel(QStringLiteral("NotificationSystemSettingsView"),
                                    RoutePage::qml(QStringLiteral("screens/settings/NotificationSystemSettingsView.qml")),
                                    std::make_unique<NotificationSystemSettingsViewVM>());
}

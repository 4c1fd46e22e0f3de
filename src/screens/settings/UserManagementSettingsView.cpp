/*
 * Builds the page of the authentication settings from its QML file and a view model that starts
 * with its own local copy.
 */
#include "screens/settings/UserManagementSettingsView.h"

#include "screens/settings/UserManagementSettingsVM.h"

RoutePage UserManagementSettingsView::route()
{
    return RoutePage::withViewModel(QStringLiteral("UserManagementSettingsView"),
                                    RoutePage::qml(QStringLiteral("screens/settings/UserManagementSettingsView.qml")),
                                    std::make_unique<UserManagementSettingsVM>());
}

import QtQuick
import Korimba

// The authentication settings: longest session, most sessions per user.
SettingsScreen {
    id: view
    objectName: "UserManagementSettingsView"
    title: AppStrings.authenticationConfiguration
    settings: [
        { key: "maxSessionDuration", title: AppStrings.userSessionDuration, info: AppStrings.userSessionDurationInfo,
          min: 1, max: 1000, interval: 40, unit: AppStrings.unitHours },
        { key: "maxUserSessionCount", title: AppStrings.maxUserSessions, info: AppStrings.maxUserSessionsInfo,
          min: 1, max: 5, interval: 200 }
    ]
    onEdited: (key, value) => key === "maxSessionDuration" ? vm.updateSessionDuration(value)
                                                           : vm.updateMaxSessionCount(value)
}

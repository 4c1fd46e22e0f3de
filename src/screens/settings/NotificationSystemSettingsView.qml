import QtQuick
import Korimba

// The notification system settings: time to live, escalation time of
// undelivered notifications, recovery period.
SettingsScreen {
    id: view
    objectName: "NotificationSystemSettingsView"
    title: AppStrings.notificationSystemSettings
    settings: [
        { key: "notificationTtl", title: AppStrings.notificationTtl, info: AppStrings.notificationTtlInfo,
          min: 1, max: 720, interval: 50, unit: AppStrings.unitMinutes },
        { key: "notDeliveredEscalationTimePeriod", title: AppStrings.undeliveredEscalationTime,
          info: AppStrings.undeliveredEscalationTimeInfo, min: 3, max: 60, interval: 100, unit: AppStrings.unitSeconds },
        { key: "maxRestartTimeForRecovery", title: AppStrings.recoverTimePeriod,
          info: AppStrings.recoverTimePeriodInfo, min: 0, max: 60, interval: 100, unit: AppStrings.unitMinutes }
    ]
    onEdited: (key, value) => {
        if (key === "notificationTtl")
            vm.updateTtl(value)
        else if (key === "notDeliveredEscalationTimePeriod")
            vm.updateNotDeliveredEscalationTime(value)
        else
            vm.updateMaxRestartTimeForRecovery(value)
    }
}

/*
 * Turns a changed field into an edit of the editor's local copy: the model is copied with that one
 * value replaced and published again. Nothing goes to the server until the base class applies the
 * copy.
 */
#include "screens/settings/NotificationSystemSettingsViewVM.h"

NotificationSystemSettingsViewVM::NotificationSystemSettingsViewVM(QObject *parent)
    : SettingsScreenVM(std::make_unique<Editor>(&reportReloadFailure), parent)
{
}

void NotificationSystemSettingsViewVM::updateTtl(int value)
{
    // Dropped while no settings are loaded, since the editor has no copy to change.
    editor<Editor>().edit([value](const Model &m) { return m.copyWith({.notificationTtl = value}); });
}

void NotificationSystemSettingsViewVM::updateNotDeliveredEscalationTime(int value)
{
    editor<Editor>().edit([value](const Model &m) { return m.copyWith({.notDeliveredEscalationTimePeriod = value}); });
}

void NotificationSystemSettingsViewVM::updateMaxRestartTimeForRecovery(int value)
{
    editor<Editor>().edit([value](const Model &m) { return m.copyWith({.maxRestartTimeForRecovery = value}); });
}

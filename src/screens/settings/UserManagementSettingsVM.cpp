/*
 * Turns the two session fields into edits of the local copy, each replacing one value and keeping
 * the rest; the server sees them once they are applied.
 */
#include "screens/settings/UserManagementSettingsVM.h"

UserManagementSettingsVM::UserManagementSettingsVM(QObject *parent)
    : SettingsScreenVM(std::make_unique<Editor>(&reportReloadFailure), parent)
{
}

void UserManagementSettingsVM::updateSessionDuration(int value)
{
    editor<Editor>().edit([value](const Model &m) { return m.copyWith({.maxSessionDuration = value}); });
}

void UserManagementSettingsVM::updateMaxSessionCount(int value)
{
    editor<Editor>().edit([value](const Model &m) { return m.copyWith({.maxUserSessionCount = value}); });
}

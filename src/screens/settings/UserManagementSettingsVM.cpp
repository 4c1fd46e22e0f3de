#include "screens/settings/UserManagementSettingsVM.h"

#include "app/messages/SnackBarMessageHelper.h"
#include "core/LocalizationInitializer.h"
#include "core/PropertyNotifier.h"

namespace {
void reportReloadFailure(int statusCode)
{
    SnackBarMessageHelper::instance().showSnackbarErrorFromStatus(LocalizationInitializer::instance().appStrings().settingsReloadFailed(),
                                                                  statusCode);
}
} // namespace

UserManagementSettingsVM::UserManagementSettingsVM(QObject *parent)
    : QObject(parent), editor(&reportReloadFailure)
{
    PropertyNotifier<DataState<Model>>::relay(editor.localSettings, this,
                                              &UserManagementSettingsVM::localSettingsChanged);
    PropertyNotifier<SaveButtonState>::relay(editor.saveButtonState, this,
                                             &UserManagementSettingsVM::saveButtonStateChanged);
}

void UserManagementSettingsVM::updateSessionDuration(int value)
{
    editor.edit([value](const Model &m) { return m.copyWith({.maxSessionDuration = value}); });
}

void UserManagementSettingsVM::updateMaxSessionCount(int value)
{
    editor.edit([value](const Model &m) { return m.copyWith({.maxUserSessionCount = value}); });
}

QCoro::Task<bool> UserManagementSettingsVM::applyChanges()
{
    co_return co_await editor.applyChanges([](int statusCode) {
        SnackBarMessageHelper::instance().showSnackbarErrorFromStatus(LocalizationInitializer::instance().appStrings().failedToSaveSystemSettings(),
                                                                      statusCode);
    });
}

QCoro::Task<void> UserManagementSettingsVM::refresh()
{
    if (auto repo = editor.repo)
        co_await repo->refresh();
}

void UserManagementSettingsVM::dispose()
{
    editor.dispose();
}

#include "screens/settings/NotificationSystemSettingsViewVM.h"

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

NotificationSystemSettingsViewVM::NotificationSystemSettingsViewVM(QObject *parent)
    : QObject(parent), editor(&reportReloadFailure)
{
    PropertyNotifier<DataState<Model>>::relay(editor.localSettings, this,
                                              &NotificationSystemSettingsViewVM::localSettingsChanged);
    PropertyNotifier<SaveButtonState>::relay(editor.saveButtonState, this,
                                             &NotificationSystemSettingsViewVM::saveButtonStateChanged);
}

void NotificationSystemSettingsViewVM::updateTtl(int value)
{
    editor.edit([value](const Model &m) { return m.copyWith({.notificationTtl = value}); });
}

void NotificationSystemSettingsViewVM::updateNotDeliveredEscalationTime(int value)
{
    editor.edit([value](const Model &m) { return m.copyWith({.notDeliveredEscalationTimePeriod = value}); });
}

void NotificationSystemSettingsViewVM::updateMaxRestartTimeForRecovery(int value)
{
    editor.edit([value](const Model &m) { return m.copyWith({.maxRestartTimeForRecovery = value}); });
}

QCoro::Task<bool> NotificationSystemSettingsViewVM::applyChanges()
{
    co_return co_await editor.applyChanges([](int statusCode) {
        SnackBarMessageHelper::instance().showSnackbarErrorFromStatus(LocalizationInitializer::instance().appStrings().failedToSaveSystemSettings(),
                                                                      statusCode);
    });
}

QCoro::Task<void> NotificationSystemSettingsViewVM::refresh()
{
    if (auto repo = editor.repo)
        co_await repo->refresh();
}

void NotificationSystemSettingsViewVM::dispose()
{
    editor.dispose();
}

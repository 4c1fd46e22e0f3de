/*
 * Ties a settings editor to what the screen sees: publications of the local copy and of the save
 * button's state become signals, and failed reloads and saves become snackbars.
 */
#include "screens/settings/SettingsScreenVM.h"

#include "app/messages/SnackBarMessageHelper.h"
#include "core/LocalizationInitializer.h"
#include "core/PropertyNotifier.h"

SettingsScreenVM::SettingsScreenVM(std::unique_ptr<SettingsEditorBase> editor, QObject *parent)
    : QObject(parent), _editor(std::move(editor))
{
    _editor->watchLocal(this, [this] { emit localSettingsChanged(); });
    PropertyNotifier<SaveButtonState>::relay(_editor->saveButtonState, this, &SettingsScreenVM::saveButtonStateChanged);
}

void SettingsScreenVM::reportReloadFailure(int statusCode)
{
    SnackBarMessageHelper::instance().showSnackbarErrorFromStatus(LocalizationInitializer::instance().appStrings().settingsReloadFailed(),
                                                                  statusCode);
}

QCoro::Task<bool> SettingsScreenVM::applyChanges()
{
    // The callback runs for a status outside 200 to 299, such as 500, unless the editor was
    // disposed during the save. A call without loaded data or during another save gives false with
    // no snackbar.
    co_return co_await _editor->applyChanges([](int statusCode) {
        SnackBarMessageHelper::instance().showSnackbarErrorFromStatus(LocalizationInitializer::instance().appStrings().failedToSaveSystemSettings(),
                                                                      statusCode);
    });
}

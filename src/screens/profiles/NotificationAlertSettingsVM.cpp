/*
 * Loads one category's alert settings, lets a screen edit a local copy and sends that copy back on
 * saving. A load runs at construction, for each profile state the repository publishes, and on
 * refresh; its answer fills the server copy, and the local one too when nothing is unsaved.
 * Comparing the two copies decides the save button, whether leaving needs a question and whether a
 * save is sent. After each wait the coroutines check that the object still exists and is not
 * disposed, and a load counter drops overtaken answers.
 */
#include "screens/profiles/NotificationAlertSettingsVM.h"

#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/NavigationMgr.h"
#include "core/CategoryHelper.h"
#include "core/LocalizationInitializer.h"
#include "core/NotificationAlertSettingsDataHelper.h"
#include "repositories/AllCustomCategoriesRepo.h"
#include "repositories/NotificationProfileSettingsRepo.h"
#include "screens/profiles/QuestionDialogVM.h"
#include "screens/widgets/AppKeys.h"

#include <QPointer>
#include <utility>

namespace {

using H = NotificationAlertSettingsDataHelper;

// Finds the setting kind whose member name equals the text exactly, case included. The unknown
// member is skipped, so its name, like other text without a match, gives no value and the callers
// choose their own fallback.
std::optional<NotificationSettingType> kindNamed(const QString &name)
{
    for (NotificationSettingType t : WireEnum<NotificationSettingType>::values) {
        if (t != NotificationSettingType::swaggerGeneratedUnknown
            && QString::fromStdString(WireEnum<NotificationSettingType>::memberName(t)) == name)
            return t;
    }
    return std::nullopt;
}

} // namespace

NotificationAlertSettingsVM::NotificationAlertSettingsVM(QString profileId_, QString categoryId_, QObject *parent)
    : QObject(parent), profileId(std::move(profileId_)), categoryId(std::move(categoryId_)),
      _profileSettingsRepo(NotificationProfileSettingsRepo::acquire(profileId)),
      _customCategoriesRepo(AllCustomCategoriesRepo::acquire())
{
    localSettings.addListener(this, [this] { emit settingsChanged(); });
    _customCategoriesListener =
        _customCategoriesRepo->customCategoriesState.addListener(this, [this] { emit titleChanged(); });
    // The first load does not wait for a profile state to be published; each state that arrives
    // later starts another load, which supersedes one still on its way.
    _getCategorySettings();
    subscriptions.add(_profileSettingsRepo->settingsState.stream().listen(
        this, [this](const DataState<NotificationProfileSettingsDto> &) { _getCategorySettings(); }));
}

NotificationAlertSettingsVM::~NotificationAlertSettingsVM()
{
    dispose();
}

void NotificationAlertSettingsVM::dispose()
{
    if (_disposed)
        return;
    // Set before anything is released, so the destructor's call after an explicit one does not
    // release the repositories twice.
    _disposed = true;
    SubscriptionDisposables::dispose();
    if (_profileSettingsRepo)
        _profileSettingsRepo->release();
    if (_customCategoriesRepo) {
        _customCategoriesRepo->customCategoriesState.removeListener(_customCategoriesListener);
        // Emptied as it is released: title() tests this pointer and then goes on without a custom
        // name.
        std::exchange(_customCategoriesRepo, nullptr)->release();
    }
    localSettings.dispose();
    saveButtonState.dispose();
}

// Without local data, while loading or after a failed load, there is nothing to lose and the
// answer is false. Whole values are compared rather than edits tracked, so a setting put back to
// its old value counts as unchanged.
bool NotificationAlertSettingsVM::hasUnsavedChanges() const
{
    const auto &data = localSettings.value().data();
    return data && !(*data == _serverSettings);
}

QString NotificationAlertSettingsVM::title() const
{
    std::optional<QString> customName;
    if (const auto custom = _customCategoriesRepo ? _customCategoriesRepo->getCustomCategory(categoryId) : std::nullopt)
        customName = QString::fromStdString(custom->name);
    return LocalizationInitializer::instance().appStrings().alertSettingsTitle(
        CategoryHelper::getCategoryName(categoryId, customName));
}

QVariantMap NotificationAlertSettingsVM::values() const
{
    const auto &data = localSettings.value().data();
    if (!data)
        return {};
    const NotificationAlertSettingsModel &m = *data;
    return {
        {QStringLiteral("behavior"), H::getBehaviorString(m.behavior).value_or(QString())},
        {QStringLiteral("displaymode"), H::getDisplayModeString(m.displayMode).value_or(QString())},
        {QStringLiteral("priority"), m.priority},
        {QStringLiteral("ringtone"), m.ringtone ? QVariant(*m.ringtone) : QVariant()},
        {QStringLiteral("minvolume"), m.minVolume},
        {QStringLiteral("vibrate"), m.vibrate},
        {QStringLiteral("turnonscreen"), m.turnOnScreen},
        {QStringLiteral("unlockdevice"), m.unlockDevice},
        {QStringLiteral("cancomplete"), m.canComplete},
        {QStringLiteral("reminderinterval"), m.reminderInterval},
        {QStringLiteral("expiration"), m.expiration},
    };
}

bool NotificationAlertSettingsVM::isDisabled() const
{
    const auto &data = localSettings.value().data();
    return data && data->behavior == NotificationBehaviorType::disabled;
}

QVariantList NotificationAlertSettingsVM::behaviorOptions() const
{
    QVariantList out;
    for (NotificationBehaviorType b : WireEnum<NotificationBehaviorType>::values) {
        // Members without a display text are left out of the choices.
        if (auto text = H::getBehaviorString(b))
            out.append(QVariantMap{{QStringLiteral("text"), *text}, {QStringLiteral("key"), getDropdownEnumKey(b)}});
    }
    return out;
}

QVariantList NotificationAlertSettingsVM::displayModeOptions() const
{
    QVariantList out;
    for (NotificationDisplayMode m : WireEnum<NotificationDisplayMode>::values) {
        if (auto text = H::getDisplayModeString(m))
            out.append(QVariantMap{{QStringLiteral("text"), *text}, {QStringLiteral("key"), getDropdownEnumKey(m)}});
    }
    return out;
}

QString NotificationAlertSettingsVM::label(const QString &settingKind) const
{
    return H::getSettingLabel(kindNamed(settingKind).value_or(NotificationSettingType::swaggerGeneratedUnknown));
}

QString NotificationAlertSettingsVM::tooltip(const QString &settingKind) const
{
    return H::getSettingTooltip(kindNamed(settingKind).value_or(NotificationSettingType::swaggerGeneratedUnknown));
}

void NotificationAlertSettingsVM::setSettingValue(const QString &settingKind, const QVariant &value)
{
    if (const auto kind = kindNamed(settingKind))
        setSettingValue(*kind, value);
}

void NotificationAlertSettingsVM::setSettingValue(NotificationSettingType settingType, const QVariant &value)
{
    const auto &data = localSettings.value().data();
    // An edit needs loaded data to start from; while loading or after an error it is dropped.
    if (_disposed || !data)
        return;
    // A changed copy replaces the whole state instead of being edited in place, so that listeners
    // are told. The button comes afterwards because it compares the new copy.
    localSettings.setValue(DataState<NotificationAlertSettingsModel>::withData(data->copyWithSetting(settingType, value)));
    _calculateSaveButtonState();
}

void NotificationAlertSettingsVM::_calculateSaveButtonState()
{
    // A save under way keeps the button busy, whatever a reload or an edit
    // meanwhile makes of the two copies.
    if (_saving)
        saveButtonState.setValue(SaveButtonState::loading);
    else
        saveButtonState.setValue(hasUnsavedChanges() ? SaveButtonState::enabled : SaveButtonState::disabled);
}

QCoro::Task<void> NotificationAlertSettingsVM::_getCategorySettings()
{
    QPointer<NotificationAlertSettingsVM> self(this);
    auto repo = _profileSettingsRepo;
    // Each load takes the next number. If load 2 starts while load 1 waits, the counter stands at
    // 2 when the answer to load 1 arrives; 1 differs from it and the answer is dropped, even if it
    // comes last.
    const quint64 generation = ++_loadGeneration;
    const auto response = co_await repo->getCategorySettings(categoryId);
    // The pointer is tested first: the object may be gone after the wait, and the other two checks
    // read its members.
    if (!self || _disposed || generation != _loadGeneration)
        co_return;
    if (!response.success || !response.body) {
        // Unsaved edits stay on the screen, with the failure told beside them.
        if (hasUnsavedChanges()) {
            SnackBarMessageHelper::instance().showSnackbarErrorFromResponse(
                response, LocalizationInitializer::instance().appStrings().settingsReloadFailed());
            co_return;
        }
        localSettings.setValue(DataState<NotificationAlertSettingsModel>::withError(response.error.value_or(QString()), 0));
        co_return;
    }
    const NotificationAlertSettingsModel read = H::getNotificationAlertSettingsModel(*response.body);
    // This compares with the old server copy, so it must come before the assignment below. If both
    // copies hold a reminder interval of 30 and the server now has 60, the local one follows to
    // 60. With the order swapped, 30 against 60 would look like an unsaved edit and stay.
    if (!localSettings.value().hasData() || !hasUnsavedChanges())
        localSettings.setValue(DataState<NotificationAlertSettingsModel>::withData(read));
    _serverSettings = read;
    _calculateSaveButtonState();
}

void NotificationAlertSettingsVM::refresh()
{
    if (_disposed)
        return;
    // Going to loading drops the local copy, unsaved edits included, so the coming answer is taken
    // for both copies.
    localSettings.setValue(DataState<NotificationAlertSettingsModel>::loading());
    _getCategorySettings();
}

QCoro::Task<bool> NotificationAlertSettingsVM::saveUpdatedSetting()
{
    if (_disposed || _saving || !hasUnsavedChanges())
        co_return false;
    QPointer<NotificationAlertSettingsVM> self(this);
    _saving = true;
    _calculateSaveButtonState();
    auto repo = _profileSettingsRepo;
    // What is sent, kept: a reload during the save may leave no local settings,
    // and edits made meanwhile were not sent.
    const NotificationAlertSettingsModel sent = *localSettings.value().data();
    const auto response = co_await repo->updateCategorySetting(categoryId, H::getDtoUpdateFromAlertSettingsModel(sent));
    // The save may finish after the screen has closed; the caller still gets the result, but the
    // view model's state is left alone.
    if (!self || _disposed)
        co_return response.success;
    _saving = false;
    if (response.success) {
        // The server copy is what was saved; the reload confirms it, and a
        // load started before the save would bring the old values.
        ++_loadGeneration;
        _serverSettings = sent;
        _calculateSaveButtonState();
        // An edit made while the save ran was not sent: stay with it.
        if (!hasUnsavedChanges())
            NavigationMgr::instance().goBack();
    } else {
        _calculateSaveButtonState();
        SnackBarMessageHelper::instance().showSnackbarErrorFromResponse(response);
    }
    co_return response.success;
}

bool NotificationAlertSettingsVM::onGoBack()
{
    if (hasUnsavedChanges())
        return false;
    NavigationMgr::instance().goBack();
    return true;
}

void NotificationAlertSettingsVM::goBackOrAsk()
{
    if (onGoBack())
        return;
    const AppStrings &s = LocalizationInitializer::instance().appStrings();
    // The dialog's answer may come after this object is gone, hence the guarded pointer. Choosing
    // to save does not leave by itself: saveUpdatedSetting() goes back after a success, while a
    // failure keeps the screen and its edits.
    QPointer<NotificationAlertSettingsVM> self(this);
    QuestionDialogVM::show({
        .title = s.unsavedChangesTitle(),
        .text = s.unsavedChangesQuestion(),
        .firstText = s.save(),
        .onFirst = [self] { if (self) self->saveUpdatedSetting(); },
        .secondText = s.unsavedChangesDiscard(),
        // The question is closed already: one step back leaves the screen.
        .onSecond = [] { NavigationMgr::instance().goBack(); },
        .secondIsDestructive = true,
        .key = QStringLiteral("unsavedChangesDialog"),
    });
}

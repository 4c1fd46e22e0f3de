#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>

#include "core/DataState.h"
#include "core/MyValueNotifier.h"
#include "core/NetworkResponse.h"
#include "core/SaveButtonState.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>
#include <functional>
#include <utility>
#include <memory>
#include <optional>

// What a settings screen's view model does with its editor, whatever the
// settings are.
class SettingsEditorBase
{
public:
    virtual ~SettingsEditorBase() = default;

    MyValueNotifier<SaveButtonState> saveButtonState{SaveButtonState::disabled};
    MyValueNotifier<bool> saving{false};

    virtual QmlDataState localState() const = 0;
    // Calls `changed` on each publication of the local copy while `owner` lives.
    virtual void watchLocal(QObject *owner, std::function<void()> changed) = 0;
    virtual void resetToServerSettings() = 0;
    // True when the server accepted the local copy.
    virtual QCoro::Task<bool> applyChanges(std::function<void(int statusCode)> onFailure) = 0;
    virtual QCoro::Task<void> refresh() = 0;
    virtual void dispose() = 0;
};

// A settings screen's two copies: the local one the administrator edits and
// the last one read from the server. Reloads move only the server copy while
// the local one holds edits; the apply button is enabled exactly while the
// two differ. Repo is a settings repository (settingsState, settings(),
// refresh(), updateSettings(model)).
template <typename Repo>
class SettingsEditor : public SettingsEditorBase
{
public:
    using Model = typename Repo::Model;

    // `onReloadFailedWithEdits` is told of a failed load that left edits on
    // the screen, with its status code.
    explicit SettingsEditor(std::function<void(int statusCode)> onReloadFailedWithEdits)
        : repo(Repo::acquire()), _onReloadFailedWithEdits(std::move(onReloadFailedWithEdits))
    {
        // Not read now: the first publication of the repository (its first
        // load's end) is taken instead.
        _repoListener = repo->settingsState.addListener([this] { _calculateLocalSettings(); });
        _localListener = localSettings.addListener([this] { _calculateSaveButtonState(); });
        _savingListener = saving.addListener([this] { _calculateSaveButtonState(); });
    }
    SettingsEditor(const SettingsEditor &) = delete;
    SettingsEditor &operator=(const SettingsEditor &) = delete;
    ~SettingsEditor() override { dispose(); }

    std::shared_ptr<Repo> repo;
    MyValueNotifier<DataState<Model>> localSettings{DataState<Model>::loading(), true};
    std::optional<Model> serverSettings;

    QmlDataState localState() const override { return QmlDataState::from(localSettings.value()); }
    // The local copy, or a default one while there is none.
    Model localOrDefault() const { return localSettings.value().data().value_or(Model{}); }

    void watchLocal(QObject *owner, std::function<void()> changed) override
    {
        localSettings.addListener(owner, std::move(changed));
    }

    // Publishes the local copy changed by `change`; nothing without data.
    void edit(const std::function<Model(const Model &)> &change)
    {
        const auto &local = localSettings.value().data();
        if (!local)
            return;
        localSettings.setValue(DataState<Model>::withData(change(*local)));
    }

    void resetToServerSettings() override
    {
        if (repo)
            localSettings.setValue(repo->settingsState.value());
    }

    QCoro::Task<bool> applyChanges(std::function<void(int statusCode)> onFailure) override
    {
        const auto local = localSettings.value().data();
        if (!local || !repo || saving.value())
            co_return false;
        saving.setValue(true);
        // Held across the await: the screen may go meanwhile.
        const std::shared_ptr<Repo> held = repo;
        const std::shared_ptr<bool> alive = _alive;
        const NetworkResponse<void> answer = co_await held->updateSettings(*local);
        const bool ok = answer.statusCode >= 200 && answer.statusCode <= 299;
        if (!*alive)
            co_return ok;
        if (!ok)
            onFailure(answer.statusCode);
        saving.setValue(false);
        co_return ok;
    }

    QCoro::Task<void> refresh() override
    {
        if (const std::shared_ptr<Repo> held = repo)
            co_await held->refresh();
    }

    void dispose() override
    {
        if (!*_alive)
            return;
        *_alive = false;
        if (repo) {
            repo->settingsState.removeListener(_repoListener);
            std::exchange(repo, nullptr)->release();
        }
        localSettings.dispose();
        saveButtonState.dispose();
        saving.dispose();
    }

private:
    void _calculateLocalSettings()
    {
        const DataState<Model> &state = repo->settingsState.value();
        const bool unedited = localSettings.value().data() == serverSettings;
        serverSettings = state.data();
        if (!localSettings.value().hasData() || unedited) {
            localSettings.setValue(state);
        } else if (state.hasError()) {
            _onReloadFailedWithEdits(state.statusCode());
        }
        _calculateSaveButtonState();
    }

    void _calculateSaveButtonState()
    {
        if (saving.value())
            saveButtonState.setValue(SaveButtonState::loading);
        else if (serverSettings && localSettings.value().data() != serverSettings)
            saveButtonState.setValue(SaveButtonState::enabled);
        else
            saveButtonState.setValue(SaveButtonState::disabled);
    }

    std::function<void(int)> _onReloadFailedWithEdits;
    typename MyValueNotifier<DataState<Model>>::ListenerId _repoListener = 0;
    typename MyValueNotifier<DataState<Model>>::ListenerId _localListener = 0;
    typename MyValueNotifier<bool>::ListenerId _savingListener = 0;
    // Shared with a save under way, which may outlive the editor.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "screens/settings/SettingsEditor.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>
#include <memory>

// A settings screen of the configuration: a local copy of the server's
// settings that the administrator edits and applies. Each screen adds the
// properties of its fields and their edits.
class SettingsScreenVM : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QmlDataState dataState READ dataState NOTIFY localSettingsChanged)
    Q_PROPERTY(bool canApply READ canApply NOTIFY saveButtonStateChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY saveButtonStateChanged)
public:
    QmlDataState dataState() const { return _editor->localState(); }
    bool canApply() const { return _editor->saveButtonState.value() == SaveButtonState::enabled; }
    bool isSaving() const { return _editor->saveButtonState.value() == SaveButtonState::loading; }

    Q_INVOKABLE void resetToServerSettings() { _editor->resetToServerSettings(); }
    Q_INVOKABLE void onApplyClicked() { applyChanges(); }
    Q_INVOKABLE void onRetry() { refresh(); }

    // True when the server accepted the settings.
    QCoro::Task<bool> applyChanges();
    QCoro::Task<void> refresh() { return _editor->refresh(); }
    void dispose() { _editor->dispose(); }

signals:
    void localSettingsChanged();
    void saveButtonStateChanged();

protected:
    SettingsScreenVM(std::unique_ptr<SettingsEditorBase> editor, QObject *parent);
    // What a screen hands its editor for a failed reload that left edits.
    static void reportReloadFailure(int statusCode);

    // The editor as the screen built it.
    template <typename Editor>
    Editor &editor() const
    {
        return static_cast<Editor &>(*_editor);
    }

private:
    const std::unique_ptr<SettingsEditorBase> _editor;
};

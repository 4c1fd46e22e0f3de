#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "repositories/UserManagementSettingsRepo.h"
#include "screens/settings/SettingsEditor.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>

// The authentication settings screen: a local copy of the server's
// settings that the administrator edits and applies.
class UserManagementSettingsVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen's route")
    Q_PROPERTY(QmlDataState dataState READ dataState NOTIFY localSettingsChanged)
    Q_PROPERTY(int maxSessionDuration READ maxSessionDuration NOTIFY localSettingsChanged)
    Q_PROPERTY(int maxUserSessionCount READ maxUserSessionCount NOTIFY localSettingsChanged)
    Q_PROPERTY(bool canApply READ canApply NOTIFY saveButtonStateChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY saveButtonStateChanged)
public:
    using Model = UserManagementSettingsDataModel;

    explicit UserManagementSettingsVM(QObject *parent = nullptr);

    SettingsEditor<UserManagementSettingsRepo> editor;

    QmlDataState dataState() const { return QmlDataState::from(editor.localSettings.value()); }
    int maxSessionDuration() const { return int(local().maxSessionDuration); }
    int maxUserSessionCount() const { return int(local().maxUserSessionCount); }
    bool canApply() const { return editor.saveButtonState.value() == SaveButtonState::enabled; }
    bool isSaving() const { return editor.saveButtonState.value() == SaveButtonState::loading; }

    Q_INVOKABLE void updateSessionDuration(int value);
    Q_INVOKABLE void updateMaxSessionCount(int value);
    Q_INVOKABLE void resetToServerSettings() { editor.resetToServerSettings(); }
    Q_INVOKABLE void onApplyClicked() { applyChanges(); }
    Q_INVOKABLE void onRetry() { refresh(); }

    // True when the server accepted the settings.
    QCoro::Task<bool> applyChanges();
    QCoro::Task<void> refresh();
    void dispose();

signals:
    void localSettingsChanged();
    void saveButtonStateChanged();

private:
    Model local() const { return editor.localSettings.value().data().value_or(Model{}); }
};

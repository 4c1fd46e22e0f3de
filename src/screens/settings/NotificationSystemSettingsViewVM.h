#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "repositories/NotificationSystemSettingsRepo.h"
#include "screens/settings/SettingsEditor.h"
#include "screens/widgets/QmlDataState.h"

#include <QCoroTask>

// The notification system settings screen: a local copy of the server's
// settings that the administrator edits and applies.
class NotificationSystemSettingsViewVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen's route")
    Q_PROPERTY(QmlDataState dataState READ dataState NOTIFY localSettingsChanged)
    Q_PROPERTY(int notificationTtl READ notificationTtl NOTIFY localSettingsChanged)
    Q_PROPERTY(int notDeliveredEscalationTimePeriod READ notDeliveredEscalationTimePeriod NOTIFY localSettingsChanged)
    Q_PROPERTY(int maxRestartTimeForRecovery READ maxRestartTimeForRecovery NOTIFY localSettingsChanged)
    Q_PROPERTY(bool canApply READ canApply NOTIFY saveButtonStateChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY saveButtonStateChanged)
public:
    using Model = SystemSettingsDataModel;

    explicit NotificationSystemSettingsViewVM(QObject *parent = nullptr);

    SettingsEditor<NotificationSystemSettingsRepo> editor;

    QmlDataState dataState() const { return QmlDataState::from(editor.localSettings.value()); }
    int notificationTtl() const { return int(local().notificationTtl); }
    int notDeliveredEscalationTimePeriod() const { return int(local().notDeliveredEscalationTimePeriod); }
    int maxRestartTimeForRecovery() const { return int(local().maxRestartTimeForRecovery); }
    bool canApply() const { return editor.saveButtonState.value() == SaveButtonState::enabled; }
    bool isSaving() const { return editor.saveButtonState.value() == SaveButtonState::loading; }

    Q_INVOKABLE void updateTtl(int value);
    Q_INVOKABLE void updateNotDeliveredEscalationTime(int value);
    Q_INVOKABLE void updateMaxRestartTimeForRecovery(int value);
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

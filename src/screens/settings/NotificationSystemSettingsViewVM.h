/*
 * Gives QML three numbers of the editor's local copy and takes their edits. An edit publishes a
 * new local copy, the base class relays that as localSettingsChanged, and the getters then read
 * the new values. The three properties share that signal, so an edit of one has the bindings of
 * the others read again too.
 */
#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "repositories/NotificationSystemSettingsRepo.h"
#include "screens/settings/SettingsScreenVM.h"

// The notification system settings screen.
class NotificationSystemSettingsViewVM : public SettingsScreenVM
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen's route")
    Q_PROPERTY(int notificationTtl READ notificationTtl NOTIFY localSettingsChanged)
    Q_PROPERTY(int notDeliveredEscalationTimePeriod READ notDeliveredEscalationTimePeriod NOTIFY localSettingsChanged)
    Q_PROPERTY(int maxRestartTimeForRecovery READ maxRestartTimeForRecovery NOTIFY localSettingsChanged)
public:
    using Editor = SettingsEditor<NotificationSystemSettingsRepo>;
    using Model = Editor::Model;

    explicit NotificationSystemSettingsViewVM(QObject *parent = nullptr);

    int notificationTtl() const { return int(local().notificationTtl); }
    int notDeliveredEscalationTimePeriod() const { return int(local().notDeliveredEscalationTimePeriod); }
    int maxRestartTimeForRecovery() const { return int(local().maxRestartTimeForRecovery); }

    Q_INVOKABLE void updateTtl(int value);
    Q_INVOKABLE void updateNotDeliveredEscalationTime(int value);
    Q_INVOKABLE void updateMaxRestartTimeForRecovery(int value);

private:
    // While nothing is loaded this is a default Model, so the getters can be read during loading
    // or after a failed first load.
    Model local() const { return editor<Editor>().localOrDefault(); }
};

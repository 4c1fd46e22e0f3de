/*
 * Gives QML the two session limits of the editor's local copy and takes their edits. A getter
 * never reads the server copy, so it shows an edit at once, before it is applied, and goes back
 * when the base class resets the local copy.
 */
#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "repositories/UserManagementSettingsRepo.h"
#include "screens/settings/SettingsScreenVM.h"

// The authentication settings screen.
class UserManagementSettingsVM : public SettingsScreenVM
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen's route")
    Q_PROPERTY(int maxSessionDuration READ maxSessionDuration NOTIFY localSettingsChanged)
    Q_PROPERTY(int maxUserSessionCount READ maxUserSessionCount NOTIFY localSettingsChanged)
public:
    using Editor = SettingsEditor<UserManagementSettingsRepo>;
    using Model = Editor::Model;

    explicit UserManagementSettingsVM(QObject *parent = nullptr);

    int maxSessionDuration() const { return int(local().maxSessionDuration); }
    int maxUserSessionCount() const { return int(local().maxUserSessionCount); }

    Q_INVOKABLE void updateSessionDuration(int value);
    Q_INVOKABLE void updateMaxSessionCount(int value);

private:
    // A default Model while nothing is loaded, so the getters need no check.
    Model local() const { return editor<Editor>().localOrDefault(); }
};

#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/PropertyNotifier.h"

#include <QCoroTask>

// The profile screen's view model: who is signed in, the user's timestamp
// setting (held by the session) and the log-off under way.
class UserProfileVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the profile screen's route")
    Q_PROPERTY(QString displayName READ displayName NOTIFY displayNameChanged)
    Q_PROPERTY(bool isRelativeTime READ isRelativeTimeValue NOTIFY isRelativeTimeChanged)
    Q_PROPERTY(bool isLoggingOff READ isLoggingOff NOTIFY isLoggingOffChanged)
public:
    explicit UserProfileVM(QObject *parent = nullptr);

    PropertyNotifier<bool> loggingOff{this, &UserProfileVM::isLoggingOffChanged, false};

    QString displayName() const;
    // The session's setting: true shows times as elapsed since them.
    MyValueNotifier<bool> &isRelativeTime() const;
    bool isRelativeTimeValue() const { return isRelativeTime().value(); }
    bool isLoggingOff() const { return loggingOff.value(); }

    Q_INVOKABLE void changeRelativeTimeDisplay(bool value);
    Q_INVOKABLE void onLogOffClicked() { logOff(); }
    // A log-off the user asked for; the flag stays set, the screen goes with
    // the session.
    QCoro::Task<void> logOff();

    void dispose();

signals:
    void displayNameChanged();
    void isRelativeTimeChanged();
    void isLoggingOffChanged();

private:
    MyValueNotifier<bool>::ListenerId _relativeTimeListener = 0;
};

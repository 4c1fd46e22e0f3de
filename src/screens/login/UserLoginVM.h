#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/PropertyNotifier.h"
#include "core/SubscriptionGroup.h"
#include "screens/login/LoginScreenState.h"

#include <QCoroTask>
#include <optional>

// The login screen's view model: the typed user name and password, whether
// the password is shown, and the sign-in state with its message. One error
// shows at a time: the user name's error takes the place of the message, and
// a server saved on the host-name screen clears it. A session the user did
// not end (a log-off reason) leaves its user's name in the field.
class UserLoginVM : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the login screen's route")
    Q_PROPERTY(QString username READ usernameText NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ passwordText NOTIFY passwordChanged)
    Q_PROPERTY(bool passwordVisible READ isPasswordVisible NOTIFY passwordVisibleChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY screenStateChanged)
    Q_PROPERTY(QString message READ message NOTIFY screenStateChanged)
    Q_PROPERTY(QString usernameError READ usernameError NOTIFY usernameErrorChanged)
public:
    explicit UserLoginVM(std::optional<QString> logOffReason = std::nullopt, QObject *parent = nullptr);

    PropertyNotifier<QString> username{this, &UserLoginVM::usernameChanged, QString()};
    PropertyNotifier<QString> password{this, &UserLoginVM::passwordChanged, QString()};
    PropertyNotifier<bool> passwordVisible{this, &UserLoginVM::passwordVisibleChanged, false};
    // isLoading and message read it.
    PropertyNotifier<LoginScreenState> screenState{this, &UserLoginVM::screenStateChanged, LoginScreenState::start()};

    QString usernameText() const { return username.value(); }
    QString passwordText() const { return password.value(); }
    bool isPasswordVisible() const { return passwordVisible.value(); }
    bool isLoading() const { return screenState.value().isLoading; }
    QString message() const { return screenState.value().message; }
    // The field's error text; empty while it passes or before any check.
    QString usernameError() const { return _usernameError.value(); }

    // "Please enter a username" for an empty or blank name, else none.
    static std::optional<QString> validateUsername(const QString &text);

    // Sets the services up again from the stored host name (not waited for)
    // and asks for the notification permission.
    Q_INVOKABLE void init();
    Q_INVOKABLE void togglePasswordVisibility();
    Q_INVOKABLE void setUsername(const QString &text);
    Q_INVOKABLE void setPassword(const QString &text);
    Q_INVOKABLE void onLoginClicked() { login(); }

    QCoro::Task<void> login();

    void dispose();

signals:
    void usernameChanged();
    void passwordChanged();
    void passwordVisibleChanged();
    void screenStateChanged();
    void usernameErrorChanged();

private:
    QCoro::Task<void> _requestPermissions();
    bool _validateForm();
    void _setUsernameError(const std::optional<QString> &error);
    void _clearMessage();
    static QString _failureMessage(int statusCode);

    PropertyNotifier<QString> _usernameError{this, &UserLoginVM::usernameErrorChanged, QString()};
    SubscriptionGroup _subscriptions;
};

/*
 * Holds the state of the login form and runs the sign-in. Input goes through the setters, which
 * check the user name as it is typed, and login() checks it again before authenticating. The
 * loading state in screenState doubles as the lock against a second sign-in. A field error and the
 * message below the form replace each other: setting an error clears the message.
 */
#include "screens/login/UserLoginVM.h"

#include "api/ApiMgr.h"
#include "app/routing/NavigationMgr.h"
#include "app/session/AuthenticationMgr.h"
#include "app/storage/ConnectionInfoStorage.h"
#include "core/AppStrings.h"
#include "core/LocalizationHelper.h"
#include "core/LocalizationInitializer.h"
#include "core/ServiceLocator.h"
#include "platform/DeviceInfoMgr.h"
#include "platform/HardwareServiceFactory.h"
#include "platform/LocalNotificationPluginWrapper.h"

#include <QPointer>

UserLoginVM::UserLoginVM(std::optional<QString> logOffReason, QObject *parent) : QObject(parent)
{
    // The name is set directly rather than through setUsername, which would check it and, if it
    // were empty, clear the reason just set.
    if (logOffReason) {
        screenState.setValue(LoginScreenState{false, *logOffReason});
        username.setValue(AuthenticationMgr::instance().lastUniqueName());
    }
    // The message was about the server used before.
    _subscriptions.add(ConnectionInfoStorage::onSaved().listen(this, [this](const ConnectionInfo &) { _clearMessage(); }));
}

std::optional<QString> UserLoginVM::validateUsername(const QString &text)
{
    if (text.trimmed().isEmpty())
        return LocalizationInitializer::instance().appStrings().pleaseEnterUsername();
    return std::nullopt;
}

void UserLoginVM::init()
{
    ApiMgr::instance().refreshCurrentApis();
    _requestPermissions();
}

// Without a factory or a wrapper nothing is asked, and the form works as usual.
QCoro::Task<void> UserLoginVM::_requestPermissions()
{
    // Screens may be shown before start-up has registered the factory.
    const auto factory = ServiceLocator::tryGet<HardwareServiceFactory>();
    const auto wrapper = factory ? factory->localNotificationPluginWrapper() : nullptr;
    if (wrapper)
        co_await wrapper->requestNotificationsPermission();
}

void UserLoginVM::togglePasswordVisibility()
{
    passwordVisible.setValue(!passwordVisible.value());
}

void UserLoginVM::setUsername(const QString &text)
{
    username.setValue(text);
    // Checked as the user types.
    _setUsernameError(validateUsername(text));
}

void UserLoginVM::setPassword(const QString &text)
{
    password.setValue(text);
}

bool UserLoginVM::_validateForm()
{
    const std::optional<QString> error = validateUsername(username.value());
    _setUsernameError(error);
    return !error;
}

// An empty string stands for no error.
void UserLoginVM::_setUsernameError(const std::optional<QString> &error)
{
    _usernameError.setValue(error.value_or(QString()));
    if (error)
        _clearMessage();
}

// Leaves a running sign-in alone: resetting its loading state would let login() start a second
// one.
void UserLoginVM::_clearMessage()
{
    if (!screenState.isDisposed() && !isLoading())
        screenState.setValue(LoginScreenState::start());
}

QCoro::Task<void> UserLoginVM::login()
{
    if (isLoading() || !_validateForm())
        co_return;
    QPointer<UserLoginVM> self(this);
    // The name loses its outer spaces, so " user1 " is sent as "user1"; the password goes exactly
    // as typed. Both are local copies that outlast the form during the waits.
    const QString name = username.value().trimmed();
    const QString secret = password.value();
    screenState.setValue(LoginScreenState::loading());

    const NetworkResponse<void> response = co_await AuthenticationMgr::instance().authenticate(name, secret);
    // This branch uses no members, since the form may be gone by now.
    if (response.success) {
        co_await DeviceInfoMgr::instance().logAuthentication(name);
        // The state stays loading while the screen leaves.
        NavigationMgr::instance().goToHome();
        co_return;
    }
    // The pointer is tested first, because screenState belongs to the object it guards.
    if (!self || screenState.isDisposed())
        co_return;
    screenState.setValue(LoginScreenState{false, _failureMessage(response.statusCode)});
}

// 401 is handled first to get its own wording. Other codes show their phrase with the number, as
// in "phrase (503)", and a code without a phrase is reported as a failed connection.
QString UserLoginVM::_failureMessage(int statusCode)
{
    const AppStrings &strings = LocalizationInitializer::instance().appStrings();
    if (statusCode == 401)
        return strings.usernameOrPasswordIncorrect();
    if (const auto phrase = LocalizationHelper::getStatusCodeError(statusCode))
        return *phrase + QStringLiteral(" (") + QString::number(statusCode) + QLatin1Char(')');
    return strings.unableToConnectToServer();
}

// The subscription ends first, so that a saved connection cannot reach a disposed screenState.
void UserLoginVM::dispose()
{
    _subscriptions.dispose();
    username.dispose();
    password.dispose();
    passwordVisible.dispose();
    screenState.dispose();
    _usernameError.dispose();
}

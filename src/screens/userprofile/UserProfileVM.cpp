/*
 * Passes the signed-in user, the timestamp setting and the log-off through to the session's
 * AuthenticationMgr; only the log-off flag is held here. The constructor attaches to the session's
 * notifier and signal, and dispose detaches from both.
 */
#include "screens/userprofile/UserProfileVM.h"

#include "app/session/AuthenticationMgr.h"

UserProfileVM::UserProfileVM(QObject *parent) : QObject(parent)
{
    _relativeTimeListener = PropertyNotifier<bool>::relay(isRelativeTime(), this, &UserProfileVM::isRelativeTimeChanged);
    connect(&AuthenticationMgr::instance(), &AuthenticationMgr::currentUserChanged, this,
            &UserProfileVM::displayNameChanged);
}

QString UserProfileVM::displayName() const
{
    return AuthenticationMgr::instance().currentUser().displayName;
}

MyValueNotifier<bool> &UserProfileVM::isRelativeTime() const
{
    return AuthenticationMgr::instance().userSettingsMgr().isRelativeTime;
}

void UserProfileVM::changeRelativeTimeDisplay(bool value)
{
    AuthenticationMgr::instance().userSettingsMgr().changeRelativeTime(value);
}

QCoro::Task<void> UserProfileVM::logOff()
{
    // The flag is set before the first suspension, so a second click during the log-off ends here
    // and starts no second logout.
    if (loggingOff.value())
        co_return;
    loggingOff.setValue(true);
    co_await AuthenticationMgr::instance().logout();
}

void UserProfileVM::dispose()
{
    // The notifier belongs to the session, not to this object, so the listener is taken off by its
    // id.
    isRelativeTime().removeListener(_relativeTimeListener);
    disconnect(&AuthenticationMgr::instance(), nullptr, this, nullptr);
    loggingOff.dispose();
}

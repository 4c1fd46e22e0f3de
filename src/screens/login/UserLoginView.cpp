/*
 * Builds the login route's page from its QML file and a new UserLoginVM, which the page owns and
 * which receives the log-off reason.
 */
#include "screens/login/UserLoginView.h"

#include "screens/login/UserLoginVM.h"

RoutePage UserLoginView::route(const std::optional<QString> &logOffReason)
{
    return RoutePage::withViewModel(QStringLiteral("UserLoginView"),
                                    RoutePage::qml(QStringLiteral("screens/login/UserLoginView.qml")),
                                    std::make_unique<UserLoginVM>(logOffReason));
}

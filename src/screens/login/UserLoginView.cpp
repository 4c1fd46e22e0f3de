#include "screens/login/UserLoginView.h"

RoutePage UserLoginView::route(const std::optional<QString> &logOffReason)
{
    const QVariantMap arguments = QVariantMap{
        {QStringLiteral("logOffReason"), logOffReason ? QVariant(*logOffReason) : QVariant()},
    };
    return RoutePage(QStringLiteral("UserLoginView"), RoutePage::qml(QStringLiteral("screens/login/UserLoginView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

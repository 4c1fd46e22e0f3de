#include "screens/notificationdetails/NotificationDetailsView.h"

RoutePage NotificationDetailsView::route(const NotificationDetailsArgs &args)
{
    const QVariantMap arguments{
        {QStringLiteral("notificationId"), args.notificationId},
        {QStringLiteral("type"), args.type ? QVariant(QString::fromStdString(WireEnum<NotificationType>::memberName(*args.type)))
                                           : QVariant()},
        {QStringLiteral("isUserAction"), args.isUserAction},
        {QStringLiteral("popOnClose"), args.popOnClose},
    };
    return RoutePage(QStringLiteral("NotificationDetailsView"),
                     RoutePage::qml(QStringLiteral("screens/notificationdetails/NotificationDetailsView.qml")),
                     {{QStringLiteral("arguments"), arguments}});
}

#include "screens/fullscreen/FullscreenNotificationView.h"

#include "screens/fullscreen/FullscreenNotificationVM.h"
#include "screens/notificationdetails/NotificationDetailsView.h"

RoutePage FullscreenNotificationView::route()
{
    return RoutePage::withViewModel(QStringLiteral("FullscreenNotificationView"),
                                    RoutePage::qml(QStringLiteral("screens/fullscreen/FullscreenNotificationView.qml")),
                                    std::make_unique<FullscreenNotificationVM>());
}

RoutePage FullscreenNotificationView::detailsPage(const QString &notificationId, NotificationType type)
{
    return NotificationDetailsView::route(
        {.notificationId = notificationId, .type = type, .isUserAction = false, .popOnClose = false});
}

/*
 * Builds the carousel's route page with a new view model that the page takes over, and the page
 * for a single notification in it, which is described by properties alone.
 */
#include "screens/fullscreen/FullscreenNotificationView.h"

#include "screens/fullscreen/FullscreenNotificationVM.h"
#include "screens/widgets/PlaceholderPage.h"

RoutePage FullscreenNotificationView::route()
{
    return RoutePage::withViewModel(QStringLiteral("FullscreenNotificationView"),
                                    RoutePage::qml(QStringLiteral("screens/fullscreen/FullscreenNotificationView.qml")),
                                    std::make_unique<FullscreenNotificationVM>());
}

// The type is passed as its member name, the same text FullscreenPagesModel gives for its
// notificationType role, not as a number.
RoutePage FullscreenNotificationView::detailsPage(const QString &notificationId, NotificationType type)
{
    // The details screen's own route builder takes this place once it is built.
    return PlaceholderPage::page(
        QStringLiteral("NotificationDetailsView"),
        {{QStringLiteral("notificationId"), notificationId},
         {QStringLiteral("type"), QString::fromStdString(WireEnum<NotificationType>::memberName(type))},
         {QStringLiteral("isUserAction"), false},
         {QStringLiteral("popOnClose"), false}});
}

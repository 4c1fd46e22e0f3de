/*
 * Builds the route page for one notification: the arguments move into a new view model, and the
 * page takes ownership of it beside the QML file's location.
 */
#include "screens/notificationdetails/NotificationDetailsView.h"

#include "screens/notificationdetails/NotificationDetailsVM.h"

RoutePage NotificationDetailsView::route(NotificationDetailsArgs args)
{
    auto vm = std::make_unique<NotificationDetailsVM>(std::move(args));
    return RoutePage::withViewModel(QStringLiteral("NotificationDetailsView"),
                                    RoutePage::qml(QStringLiteral("screens/notificationdetails/NotificationDetailsView.qml")),
                                    std::move(vm));
}

/*
 * Builds the page for one profile: a view model made for the id, the QML file that draws it, and
 * the id again as a route argument.
 */
#include "screens/profiles/NotificationProfileDetailsView.h"

#include "screens/profiles/NotificationProfileDetailsVM.h"

RoutePage NotificationProfileDetailsView::route(const QString &profileId)
{
    RoutePage page = RoutePage::withViewModel(
        QStringLiteral("NotificationProfileDetailsView"),
        RoutePage::qml(QStringLiteral("screens/profiles/NotificationProfileDetailsView.qml")),
        std::make_unique<NotificationProfileDetailsVM>(profileId));
    page.setArguments({{QStringLiteral("profileId"), profileId}});
    return page;
}

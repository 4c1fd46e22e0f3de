/*
 * Builds the form's page together with a new view model for the given location, whose ownership is
 * handed over in a unique_ptr.
 */
#include "screens/announcements/CreatePublicAnnouncementView.h"

#include "screens/announcements/CreatePublicAnnouncementVM.h"

RoutePage CreatePublicAnnouncementView::route(const QString &locationId)
{
    return RoutePage::withViewModel(QStringLiteral("CreatePublicAnnouncementView"),
                                    RoutePage::qml(QStringLiteral("screens/announcements/CreatePublicAnnouncementView.qml")),
                                    std::make_unique<CreatePublicAnnouncementVM>(locationId));
}

/*
 * Builds the route to the profiles screen by pairing its QML page with a newly made view model,
 * handed over as a unique_ptr.
 */
#include "screens/profiles/AllNotificationProfilesConfigView.h"

#include "screens/profiles/AllNotificationProfilesConfigVM.h"

RoutePage AllNotificationProfilesConfigView::route()
{
    return RoutePage::withViewModel(QStringLiteral("AllNotificationProfilesConfigView"),
                                    RoutePage::qml(QStringLiteral("screens/profiles/AllNotificationProfilesConfigView.qml")),
                                    std::make_unique<AllNotificationProfilesConfigVM>());
}

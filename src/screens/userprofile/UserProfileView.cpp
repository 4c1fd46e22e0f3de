/*
 * Builds the profile page around a new UserProfileVM and hands isConfig to the page as a named
 * value beside it.
 */
#include "screens/userprofile/UserProfileView.h"

#include "screens/userprofile/UserProfileVM.h"

RoutePage UserProfileView::route(bool isConfig)
{
    return RoutePage::withViewModel(QStringLiteral("UserProfileView"),
                                    RoutePage::qml(QStringLiteral("screens/userprofile/UserProfileView.qml")),
                                    std::make_unique<UserProfileVM>(), {{QStringLiteral("isConfig"), isConfig}});
}

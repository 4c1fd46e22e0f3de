#include "pipeline/MainFullScreenNotificationDisplayer.h"

#include "app/routing/NavigationMgr.h"

void MainFullScreenNotificationDisplayer::show(const MyNotificationDto &notification)
{
    // Not waited for: the alert goes on whether or not the view has opened.
    NavigationMgr::instance().goToFullscreenNotifications(notification);
}

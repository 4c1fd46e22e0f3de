#include "pipeline/MainFullScreenNotificationDisplayer.h"

#include "app/routing/NavigationMgr.h"
#include "app/window/DesktopWindowMgr.h"

bool MainFullScreenNotificationDisplayer::show(const MyNotificationDto &notification)
{
    // Not waited for: the alert goes on whether or not the view has opened.
    NavigationMgr::instance().goToFullscreenNotifications(notification);
    // The view alone is not seen in a minimised or covered window.
    return DesktopWindowMgr::instance().bringToFront();
}

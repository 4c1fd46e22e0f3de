#include "pipeline/MainFullScreenNotificationDisplayer.h"

#include "app/routing/NavigationMgr.h"
#include "app/window/DesktopWindowMgr.h"
#include "pipeline/FullscreenHandOver.h"

bool MainFullScreenNotificationDisplayer::show(const MyNotificationDto &notification)
{
    // Not waited for: the alert goes on whether or not the view has opened.
    NavigationMgr::instance().goToFullscreenNotifications(notification);
    // The view is open by now, a new one built by the push or one already
    // shown: it needs the alert itself while the user's list cannot load.
    FullscreenHandOver::instance().handOver(notification);
    // The view alone is not seen in a minimised or covered window.
    return DesktopWindowMgr::instance().bringToFront();
}

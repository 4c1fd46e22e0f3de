#include "pipeline/AndroidBackgroundFullScreenNotificationDisplayer.h"

#include "pipeline/LocalNotificationMgr.h"

bool AndroidBackgroundFullScreenNotificationDisplayer::show(const MyNotificationDto &notification)
{
    // Not waited for, as the main instance's displayer does not wait for its view.
    LocalNotificationMgr::instance().showMyNotification(notification);
    return true;
}

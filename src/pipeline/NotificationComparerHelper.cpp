/*
 * Orders ringtone queue items and active notifications by the same two keys, so that an ascending
 * sort puts the larger value first.
 */
#include "pipeline/NotificationComparerHelper.h"

#include "pipeline/ActiveNotificationItemModel.h"
#include "pipeline/RingtoneVibrationQueueItem.h"

int NotificationComparerHelper::compareNotificationRingtoneItem(const RingtoneVibrationQueueItem &a,
                                                                const RingtoneVibrationQueueItem &b)
{
    // Time counts only between equal priorities: priority 5 from 08:00 gives -1 against priority 3
    // from 09:00.
    if (a.priority != b.priority)
        return a.priority > b.priority ? -1 : 1;
    if (a.time != b.time)
        return a.time > b.time ? -1 : 1;
    return 0;
}

int NotificationComparerHelper::compareNotificationItem(const ActiveNotificationItemModel &a,
                                                        const ActiveNotificationItemModel &b)
{
    if (a.priority != b.priority)
        return a.priority > b.priority ? -1 : 1;
    if (a.time != b.time)
        return a.time > b.time ? -1 : 1;
    return 0;
}

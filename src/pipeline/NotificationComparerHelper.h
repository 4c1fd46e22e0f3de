#pragma once

class ActiveNotificationItemModel;
class RingtoneVibrationQueueItem;

class NotificationComparerHelper
{
public:
    // Negative when `a` rings before `b`: the higher priority first, then the
    // later time; 0 when neither goes first.
    static int compareNotificationRingtoneItem(const RingtoneVibrationQueueItem &a, const RingtoneVibrationQueueItem &b);
    // Negative when `a` is more urgent than `b`: the higher priority first,
    // then the later time; 0 when both are equal.
    static int compareNotificationItem(const ActiveNotificationItemModel &a, const ActiveNotificationItemModel &b);
};

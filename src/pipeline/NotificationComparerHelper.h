#pragma once

class RingtoneVibrationQueueItem;

class NotificationComparerHelper
{
public:
    // Negative when `a` rings before `b`: the higher priority first, then the
    // later time; 0 when neither goes first.
    static int compareNotificationRingtoneItem(const RingtoneVibrationQueueItem &a, const RingtoneVibrationQueueItem &b);
};

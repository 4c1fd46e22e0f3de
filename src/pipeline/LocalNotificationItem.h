#pragma once

#include <QtGlobal>

// One toast shown for a notification: its system id and when it was shown
// (milliseconds of LocalNotificationMgr's stopwatch).
struct LocalNotificationItem
{
    int id = 0;
    qint64 showTimeMs = 0;

    bool operator==(const LocalNotificationItem &) const = default;
};

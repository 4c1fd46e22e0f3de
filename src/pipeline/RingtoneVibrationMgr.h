#pragma once

#include "api/wire/NotificationRecords.h"
#include "pipeline/RingtoneVibrationQueueItem.h"

#include <QCoroTask>
#include <QString>

// The ringtone and vibration queue of a session: one alert rings at a time,
// the most urgent and newest first. The notification service makes one at
// every start.
class RingtoneVibrationMgr
{
public:
    // Id of the disconnect alarm's item.
    static const QString disconnectAlarmId;

    virtual ~RingtoneVibrationMgr() = default;

    // To be awaited before the first item is queued.
    virtual QCoro::Task<void> init() = 0;
    // The notification's alert settings make the item. Returns once the item
    // is queued; when nothing was ringing, once its sound and vibration have
    // started.
    virtual QCoro::Task<void> queueNotificationTone(MyNotificationDto notification,
                                                    bool isPublicAnnouncement = false) = 0;
    // Items built elsewhere (reminders) enter here.
    virtual QCoro::Task<void> queueItem(RingtoneVibrationQueueItem item) = 0;
    // Ends the alert of a notification id: its sound if it is ringing, its
    // queued items otherwise. Announcements are left to ring.
    virtual QCoro::Task<void> stop(QString id) = 0;
    // Empties the queue and silences the current alert.
    virtual QCoro::Task<void> clearAll() = 0;
    virtual QCoro::Task<void> playDisconnectSound() = 0;
    virtual QCoro::Task<void> stopDisconnectSound() = 0;
    virtual QCoro::Task<void> dispose() = 0;
};

#pragma once

#include "api/mqtt/DuplicateMessageFilter.h"
#include "api/mqtt/PublicAnnouncementTopicData.h"
#include "api/rest/RestResponse.h"
#include "api/wire/NotificationRecords.h"
#include "pipeline/ActiveNotificationItemModel.h"
#include "pipeline/SystemConnectionStatusData.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class LocalNotificationMgr;
class RingtoneVibrationMgr;

// Turns what the notification service hears into alerts for one session:
// confirms each new notification's delivery, rings it and shows it (a toast or
// the full-screen view), alerts reminders and announcements, withdraws the
// alerts of notifications that leave the user's lists, sounds the disconnect
// alarm, drives the connection banner, and after a reconnect brings the
// notifications it alerted in line with the server's.
class NotificationNotifierMgr : public QObject
{
    Q_OBJECT

public:
    static const QString reminderSoundAsset;

    // The two notification-service operations it uses; the program's client
    // where not given.
    struct Server
    {
        std::function<QCoro::Task<RestResponse<void>>(QString id, NotificationStatus status)> updateNotificationStatus;
        std::function<QCoro::Task<RestResponse<std::vector<MyNotificationDto>>>()> syncAlerts;
    };

    // `queue` is the session's and must outlive this notifier.
    NotificationNotifierMgr(RingtoneVibrationMgr &queue, LocalNotificationMgr &localNotifications, Server server = {});

    // Pending from here until cancelled or no longer listed by the server; a
    // repeated id alerts again at its next escalation level only, whether it
    // came over MQTT or from the sync after a reconnect.
    QCoro::Task<void> notify(MyNotificationDto notification);
    void cancelNotification(const QString &id);
    QCoro::Task<void> notifyNotificationReminder(ActiveNotificationItemModel item);
    QCoro::Task<void> notifyPublicAnnouncement(PublicAnnouncementTopicData announcement);
    QCoro::Task<void> onNewConnectionStatus(SystemConnectionStatusData status);
    QCoro::Task<void> generateDisconnectAlarm();

    bool isPending(const QString &id) const { return _pending.contains(id); }
    QList<QString> pendingIds() const { return _pending.keys(); }

private:
    QCoro::Task<void> _sendDeliveryReceipt(QString id);
    QCoro::Task<void> _syncPending();
    void _withdraw(const QString &id);

    RingtoneVibrationMgr &_queue;
    LocalNotificationMgr &_localNotifications;
    Server _server;
    // Each pending id with the number of the notify that last made it
    // pending, so a sync leaves alone what arrived while it waited.
    QHash<QString, quint64> _pending;
    // One check for both roads in: the broker's copy and the sync's copy of a
    // notification at one level ring once.
    DuplicateMessageFilter _alerted;
    quint64 _notifyCount = 0;
    // What the last status said; an alarm raised before the connection came
    // back but heard after it is stale.
    std::optional<bool> _allConnected;
};

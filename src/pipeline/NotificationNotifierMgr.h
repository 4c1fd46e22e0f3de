#pragma once

#include "api/mqtt/PublicAnnouncementTopicData.h"
#include "api/rest/RestResponse.h"
#include "api/wire/NotificationRecords.h"
#include "core/SingleShotTimer.h"
#include "pipeline/ActiveNotificationItemModel.h"
#include "pipeline/SystemConnectionStatusData.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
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

    // A receipt that failed on the way or on a server in trouble (408, 5xx)
    // is sent again, after this delay, doubled after each further failure up
    // to the longest; a refusal (another 4xx) is final.
    static constexpr std::chrono::milliseconds receiptRetryFirstDelay{1000};
    static constexpr std::chrono::milliseconds receiptRetryLongestDelay{30000};
    static std::chrono::milliseconds receiptRetryDelayAfter(int failures);
    static bool isReceiptRetried(int statusCode);

    // A sync that failed is asked again after this delay, doubled after each
    // further failure up to the longest, until one is answered: the broker
    // may come back well before the server's services do. The longest is
    // short, as what the answer rings was missed already; a receipt the
    // service answers meanwhile asks at once.
    static constexpr std::chrono::milliseconds syncRetryFirstDelay{1000};
    static constexpr std::chrono::milliseconds syncRetryLongestDelay{8000};
    static std::chrono::milliseconds syncRetryDelayAfter(int failures);

    using TimerFactory = std::function<std::unique_ptr<SingleShotTimer>()>;

    // `queue` is the session's and must outlive this notifier. `newTimer`
    // paces the receipts and syncs sent again (QtSingleShotTimers when not
    // given).
    NotificationNotifierMgr(RingtoneVibrationMgr &queue, LocalNotificationMgr &localNotifications, Server server = {},
                            TimerFactory newTimer = nullptr);

    // Pending from here until cancelled or no longer listed by the server.
    // While pending, the same notification at a level it already alerted at
    // (the broker's copy of one the sync brought, say) alerts nothing; once
    // it is no longer pending it alerts again like a new one.
    QCoro::Task<void> notify(MyNotificationDto notification);
    void cancelNotification(const QString &id);
    QCoro::Task<void> notifyNotificationReminder(ActiveNotificationItemModel item);
    QCoro::Task<void> notifyPublicAnnouncement(PublicAnnouncementTopicData announcement);
    QCoro::Task<void> onNewConnectionStatus(SystemConnectionStatusData status);
    QCoro::Task<void> generateDisconnectAlarm();
    // The session is ending: from now on nothing new is confirmed, rung or
    // shown, and what was on its way shows nothing (the stop that follows
    // silences the queue).
    void endAlerts();

    bool isPending(const QString &id) const { return _pending.contains(id); }
    QList<QString> pendingIds() const { return _pending.keys(); }
    // Ids whose receipt waits to be sent again.
    int receiptsAwaitingRetry() const { return int(_receiptRetries.size()); }
    bool isSyncRetryWaiting() const { return _syncRetryTimer && _syncRetryTimer->isActive(); }

signals:
    // A sync was answered after failed ones: what else the outage kept from
    // loading can load now.
    void syncRecovered();

private:
    // `number`: the notify it confirms; a newer notify of the id sends its own.
    QCoro::Task<void> _sendDeliveryReceipt(QString id, quint64 number);
    QCoro::Task<void> _syncPending();
    void _scheduleSyncRetry();
    void _withdraw(const QString &id);

    RingtoneVibrationMgr &_queue;
    LocalNotificationMgr &_localNotifications;
    Server _server;
    struct Pending
    {
        // The notify that last made it pending, so a sync leaves alone what
        // arrived while it waited.
        quint64 number = 0;
        // The escalation levels it alerted at (none counts as 0): one check
        // for both roads in, the broker's copy and the sync's.
        QSet<qint64> levels;
    };
    QHash<QString, Pending> _pending;
    struct ReceiptRetry
    {
        quint64 number = 0;
        int failures = 0;
        std::unique_ptr<SingleShotTimer> timer;
    };
    // Only while the id is pending: the server stops caring once it left the lists.
    std::map<QString, ReceiptRetry> _receiptRetries;
    TimerFactory _newTimer;
    quint64 _notifyCount = 0;
    // The syncs started, and the newest whose answer was taken: an older
    // answer is out of date once a newer one was taken.
    quint64 _syncCount = 0;
    quint64 _syncTaken = 0;
    // Failed syncs since the last one answered.
    int _syncFailures = 0;
    std::unique_ptr<SingleShotTimer> _syncRetryTimer;
    // While any sync waits for its answer: each id whose alert ended, with
    // the count of ends at that moment. An answer asked before the end
    // predates it.
    int _syncsAsking = 0;
    quint64 _endCount = 0;
    QHash<QString, quint64> _endedWhileSyncing;
    // The first connection of a session reports no change, yet what has been
    // alerting since before the session must ring too.
    bool _brokerSeenUp = false;
    bool _ended = false;
    // What the last status said; an alarm raised before the connection came
    // back but heard after it is stale.
    std::optional<bool> _allConnected;
};

#pragma once

#include "api/mqtt/ApiDataUpdateNotification.h"
#include "api/mqtt/PublicAnnouncementTopicData.h"
#include "api/wire/NotificationRecords.h"
#include "core/Completer.h"
#include "core/MyStreamController.h"
#include "core/MyValueNotifier.h"
#include "core/SubscriptionGroup.h"
#include "pipeline/SystemConnectionStatusData.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <variant>

class NotificationMqttClient;
class NotificationPipelineConnectionStatusMgr;
class PublicAnnouncementSubscriptionMgr;

// The part of the notification service that owns the session's MQTT client,
// its connection status and the public-announcement subscriptions, and
// re-broadcasts what they deliver on streams that stay the same across
// sessions.
class CoreNotificationService : public QObject
{
    Q_OBJECT

public:
    // The start waits this long for the broker at most; the client goes on
    // connecting afterwards.
    static constexpr int clientStartLimitMs = 1000;

    CoreNotificationService();
    ~CoreNotificationService() override;

    // Nothing when started already.
    QCoro::Task<void> startService();
    // Nothing when not started. The stopped client is kept until the next
    // start replaces it.
    QCoro::Task<void> stopService();

    // To the current (or last) client, which counts each topic; logged and
    // dropped before the first start.
    void subscribeToTopics(const QStringList &topics);
    void unsubscribeFromTopics(const QStringList &topics);

    void dispose();

    bool isStarted() const { return _started; }
    // The client of the current (or the last) session; null before the first.
    NotificationMqttClient *client() const { return _client.get(); }
    NotificationPipelineConnectionStatusMgr *connectionStatusMgr() const { return _connectionStatusMgr.get(); }
    PublicAnnouncementSubscriptionMgr *publicAnnouncementSubscriptionMgr() const
    {
        return _publicAnnouncementSubscriptionMgr.get();
    }

    Stream<MyNotificationDto> onNotification() const { return _notifications.stream(); }
    Stream<PublicAnnouncementTopicData> onPublicAnnouncement() const { return _publicAnnouncements.stream(); }
    Stream<ApiDataUpdateNotification> onApiUpdate() const { return _apiUpdates.stream(); }
    Stream<std::monostate> onDisconnectAlarm() const { return _disconnectAlarms.stream(); }
    // The logout topic's payload as text.
    Stream<QString> onForcedLogout() const { return _forcedLogouts.stream(); }

    // The last value of the session's status manager; kept across a stop
    // until the next session reports.
    MyValueNotifier<SystemConnectionStatusData> connectionStatus{SystemConnectionStatusData{}};

private:
    static QCoro::Task<void> _startClient(QPointer<NotificationMqttClient> client,
                                          std::shared_ptr<Completer<bool>> started);
    void _retireClient();

    bool _started = false;
    bool _disposed = false;
    MyStreamController<MyNotificationDto> _notifications;
    MyStreamController<PublicAnnouncementTopicData> _publicAnnouncements;
    MyStreamController<ApiDataUpdateNotification> _apiUpdates;
    MyStreamController<std::monostate> _disconnectAlarms;
    MyStreamController<QString> _forcedLogouts;
    std::unique_ptr<NotificationMqttClient> _client;
    std::unique_ptr<NotificationPipelineConnectionStatusMgr> _connectionStatusMgr;
    quint64 _statusListener = 0;
    std::unique_ptr<PublicAnnouncementSubscriptionMgr> _publicAnnouncementSubscriptionMgr;
    SubscriptionGroup _clientSubscriptions;
};

#pragma once

#include "core/Completer.h"
#include "core/SubscriptionGroup.h"
#include "pipeline/ActiveNotificationItemModel.h"
#include "pipeline/CoreNotificationService.h"
#include "pipeline/NotificationNotifierMgr.h"
#include "pipeline/NotificationServiceInterface.h"
#include "pipeline/RingtoneVibrationMgrImpl.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The notification service of the signed-in user: started at every sign-in
// and stopped at every sign-out, it runs the core (the MQTT connection and
// its status), makes the session's ringtone queue, holds the user's
// subscriptions and notifications repositories for the session, hands what
// arrives to the session's notifier, and ends the session on a forced logout.
// Lives as long as the process.
class NotificationService : public QObject, public NotificationServiceInterface
{
    Q_OBJECT

public:
    // The user's notifications as a session holds them: what the service
    // hears of them, and how it gives its hold back at the session's end.
    struct SessionNotifications
    {
        Stream<QString> onNotificationRemoved;
        Stream<QString> onNotificationAccepted;
        Stream<ActiveNotificationItemModel> onNotificationReminder;
        std::function<void()> release;
        // Loads the lists again; none where nothing is held.
        std::function<void()> reload = {};
    };
    // Called at every start. The user's notifications live above the
    // pipeline, so start-up hands this in; without it a session holds none.
    using AcquireSessionNotifications = std::function<SessionNotifications()>;
    // The user's subscriptions, held for the session the same way; the
    // result gives the hold back.
    using AcquireSessionSubscriptions = std::function<std::function<void()>()>;
    // The stored alert sounds, held by each session's ringtone queue; without
    // them every alert plays the default sound.
    using AcquireRingtoneSounds = RingtoneVibrationMgrImpl::AcquireSounds;

    explicit NotificationService(AcquireSessionNotifications acquireSessionNotifications = {},
                                 AcquireSessionSubscriptions acquireSessionSubscriptions = {},
                                 AcquireRingtoneSounds acquireRingtoneSounds = {});
    ~NotificationService() override;

    // Nothing while a session runs or is starting.
    QCoro::Task<void> startService() override;
    // Waits for a start still under way, then undoes it; nothing when no
    // session runs.
    QCoro::Task<void> stopService() override;
    // The session is ending (its stop follows): from now on its notifier
    // alerts and shows nothing, also when the start still running makes it
    // later. The next start alerts again.
    void endAlerts();

    void subscribeToTopics(const QStringList &topics) override;
    void unsubscribeFromTopics(const QStringList &topics) override;
    std::unique_ptr<ApiUpdateSubscriber> createApiUpdateSubscriber(
        const QList<SystemServiceType> &relevantServices) override;

    Stream<MyNotificationDto> onNotification() const override { return _core.onNotification(); }
    Stream<PublicAnnouncementTopicData> onPublicAnnouncement() const override { return _core.onPublicAnnouncement(); }
    Stream<ApiDataUpdateNotification> onApiUpdate() const override { return _core.onApiUpdate(); }
    MyValueNotifier<SystemConnectionStatusData> &connectionStateListenable() override { return _core.connectionStatus; }

    void dispose() override;

    bool isStarted() const { return _sessionActive; }
    CoreNotificationService &core() { return _core; }
    // The session's ringtone queue; none between sessions.
    RingtoneVibrationMgrImpl *ringtoneVibrationMgr() const { return _ringtoneVibrationMgr.get(); }
    // The session's notifier; none between sessions.
    NotificationNotifierMgr *notifier() const { return _notifier.get(); }

    // A forced logout: only a payload equal to this device's (non-empty) id
    // ends the session; another device's id, or the empty text, is ignored.
    void _onForcedLogout(const QString &payload);

private:
    void _onNotificationReceived(const MyNotificationDto &notification);
    void _onPublicAnnouncement(const PublicAnnouncementTopicData &announcement);
    QCoro::Task<void> _onDisconnectAlarm();
    void _onConnectionStatusChanged();
    void _onNotificationRemoved(const QString &id);
    void _onNotificationReminder(const ActiveNotificationItemModel &item);

    CoreNotificationService _core;
    bool _sessionActive = false;
    std::unique_ptr<RingtoneVibrationMgrImpl> _ringtoneVibrationMgr;
    // Dropped at the stop, before the queue it rings on.
    std::unique_ptr<NotificationNotifierMgr> _notifier;
    // Heard while the session was starting, before its notifier: the broker
    // hands over what waited for this user as soon as the client connects.
    bool _statusMissed = false;
    bool _alertsEnded = false;
    std::vector<MyNotificationDto> _earlyNotifications;
    std::vector<PublicAnnouncementTopicData> _earlyAnnouncements;
    AcquireSessionNotifications _acquireSessionNotifications;
    std::optional<SessionNotifications> _sessionNotifications;
    AcquireSessionSubscriptions _acquireSessionSubscriptions;
    std::function<void()> _releaseSessionSubscriptions;
    AcquireRingtoneSounds _acquireRingtoneSounds;
    std::shared_ptr<Completer<bool>> _startCompletion;
    SubscriptionGroup _coreSubscriptions;
    MyValueNotifier<SystemConnectionStatusData>::ListenerId _statusListener = 0;
    SubscriptionGroup _sessionSubscriptions;
};

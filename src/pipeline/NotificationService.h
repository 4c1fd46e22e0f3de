#pragma once

#include "api/wire/NotificationRecords.h"
#include "core/Completer.h"
#include "core/MyStreamController.h"
#include "core/SubscriptionGroup.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <memory>

class NotificationMqttClient;
class UserNotificationsRepo;

// The session's live link to the server: the one MQTT connection of the
// signed-in user, started at every sign-in and stopped at every sign-out, the
// notifications and the forced logout it brings, and the user's notification
// list, held while the session runs. Lives as long as the process.
class NotificationService : public QObject
{
    Q_OBJECT

public:
    // The longest start waits for the broker; the connection goes on after.
    static constexpr int clientStartLimitMs = 1000;

    NotificationService();
    ~NotificationService() override;

    // Nothing when already started.
    QCoro::Task<void> startService();
    // Waits for a start still under way, then undoes it; nothing when not
    // started.
    QCoro::Task<void> stopService();

    bool isStarted() const { return _started; }
    // The client of the current (or the last) session; null before the first.
    NotificationMqttClient *client() const { return _client.get(); }

    // Every new notification the broker delivers for the user, from whichever
    // session's client; the same stream across sessions.
    Stream<MyNotificationDto> onNotification() const { return _notifications.stream(); }

    // A forced logout: only a payload equal to this device's id ends the
    // session here; another device's id, or the empty text, is ignored.
    void _onForcedLogout(const QString &payload);

private:
    QCoro::Task<void> _startClient(std::shared_ptr<Completer<bool>> started);
    void _retireClient();

    bool _started = false;
    std::unique_ptr<NotificationMqttClient> _client;
    SubscriptionGroup _clientSubscriptions;
    std::shared_ptr<Completer<bool>> _startCompletion;
    MyStreamController<MyNotificationDto> _notifications;
    std::shared_ptr<UserNotificationsRepo> _userNotificationsRepo;
};

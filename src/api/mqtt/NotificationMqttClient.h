#pragma once

#include "api/mqtt/ApiDataUpdateNotification.h"
#include "api/mqtt/NotificationMqttMessageHandler.h"
#include "api/mqtt/PublicAnnouncementTopicData.h"
#include "api/mqtt/ServiceConnectionUpdate.h"
#include "core/MyStreamController.h"
#include "core/SubscriptionGroup.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AbstractTokenSecureMgr;
class Logger;
class MqttConnection;
struct MqttReceivedMessage;

// The program's one MQTT 5 connection for the signed-in user. While started
// it keeps reconnecting (at once after a lost connection, then 7 seconds after
// each failed attempt), refreshes the access token once when the broker
// refuses it, subscribes the user's fixed topics and every remembered topic
// on each connection, and re-offers the message handler's streams.
//
// UI thread only. Built by ApiMgr::getNewMqttClient, one per start of the
// notification service.
class NotificationMqttClient : public QObject
{
    Q_OBJECT

public:
    // ApiMgr::refreshAccessToken: the new access token, or none.
    using RefreshAccessToken = std::function<QCoro::Task<std::optional<QString>>()>;

    // `tokenSource` outlives the client (the process-wide session).
    NotificationMqttClient(QString brokerAddress, QString deviceId, QString uniqueName,
                           AbstractTokenSecureMgr *tokenSource, RefreshAccessToken refreshAccessToken,
                           QObject *parent = nullptr);
    ~NotificationMqttClient() override;

    // Does nothing when already started; otherwise connects, completing after
    // the first successful connection or when stopped. The loop goes on after
    // a caller stops waiting.
    QCoro::Task<void> start();
    // No more reconnects; the connection is closed without an event.
    void stop();
    // Stops, closes the streams and cancels the forwarding; afterwards
    // subscribe and unsubscribe only update the remembered topics.
    void dispose();

    // Remembers each topic (a topic may be remembered several times) and,
    // while connected, subscribes the ones not remembered before.
    void subscribe(const QStringList &topics);
    // Forgets one copy of each and, while connected, unsubscribes the ones of
    // which no copy is left.
    void unsubscribe(const QStringList &topics);

    Stream<MyNotificationDto> onNotification() const { return _handler->onNotification(); }
    Stream<PublicAnnouncementTopicData> onPublicAnnouncement() const { return _handler->onPublicAnnouncement(); }
    Stream<ApiDataUpdateNotification> onApiUpdate() const { return _handler->onApiUpdate(); }
    // The logout topic's payload as text: the id of the device whose session
    // is to end. The empty payload arrives as the empty text.
    Stream<QString> onForcedLogout() const { return _handler->onForcedLogout(); }
    // The broker's own state ([mqtt connected] / [mqtt disconnected]) and the
    // pipeline's service states, in the order they occur.
    Stream<ServiceConnectionUpdates> onServiceConnectionUpdate() const { return _connectionUpdates.stream(); }

    bool isStarted() const { return _started; }

    enum class BrokerTransport { plainTcp, tls };
    // What a broker address's scheme asks for: "tls", "ssl" and "mqtts" TLS,
    // "tcp" and "mqtt" plain TCP; none for any other scheme, which is never
    // connected to, as a misspelt TLS scheme would send the token in clear.
    static std::optional<BrokerTransport> transportForScheme(const QString &scheme);

    // Tests only: the wait after a failed attempt (7 seconds). The waits
    // after takeovers and the time a connection must stay up to end them
    // follow it.
    void setRetryDelay(std::chrono::milliseconds delay) { _retryDelay = delay; }

    // The wait before reconnecting after the `count`th takeover in a row
    // (the broker handed the session to another client with this id): none
    // for the first, then the retry delay, doubled with each, at most 8
    // times it. Two programs with one client id would otherwise take the
    // session from each other without end. Any other loss reconnects at once.
    std::chrono::milliseconds takeoverDelay(int count) const;
    // A connection lost within this time of its CONNACK counts as taken
    // over: brokers such as mosquitto 2.0 close it without the DISCONNECT
    // that would say so. A twin takes the session back within its own
    // reconnect, a round trip or two; a link that drops soon after each
    // connect (a cart roaming) or a broker restarting leaves it up longer.
    std::chrono::milliseconds instantLossTime() const;
    // How long a connection must stay up for the next takeover to count as
    // the first again.
    std::chrono::milliseconds stableConnectionTime() const;

    static constexpr int keepAliveSeconds = 7;

private:
    QCoro::Task<void> _connectAndMaintain();
    QCoro::Task<void> _tryToConnect();
    // None when the broker address's scheme is refused.
    MqttConnection *_createNewClient();
    void _disposeClient();
    void _onConnected();
    void _onDisconnected();
    void _onMessage(const QList<MqttReceivedMessage> &messages);
    void _onSubscribed(const QString &topic);
    void _onUnsubscribed(const QString &topic);
    void _onSubscribeFail(const QString &topic);

    void _emitConnectionUpdate(InternalSystemServiceUpdateType update);
    template <typename F>
    void _guarded(F &&f);

    QString _brokerAddress;
    QString _deviceId;
    QString _uniqueName;
    AbstractTokenSecureMgr *_tokenSource;
    RefreshAccessToken _refreshAccessToken;
    Logger *_logger;

    QPointer<MqttConnection> _connection;
    bool _started = false;
    bool _connecting = false;
    bool _firstAttempt = true;
    bool _disposed = false;
    bool _refusedSchemeLogged = false;
    // The wait of the next loop before it connects: after a refused fixed
    // topic, or after the broker handed the session to another client.
    std::optional<std::chrono::milliseconds> _nextLoopDelay;
    // Takeovers in a row; none since a connection stayed up.
    int _takeovers = 0;
    QTimer _stableTimer;
    // Since the current connection's CONNACK.
    QElapsedTimer _connectedFor;
    // Bumped by stop(), so a loop still waiting from before never runs on.
    quint64 _generation = 0;
    std::chrono::milliseconds _retryDelay{7000};

    // The user's logout and notification topics (when the unique name is a
    // safe segment), "system" and "conn_status".
    QStringList _fixedTopics;
    // A multiset in insertion order: one entry per outstanding request.
    QStringList _topics;

    std::unique_ptr<NotificationMqttMessageHandler> _handler;
    MyStreamController<ServiceConnectionUpdates> _connectionUpdates;
    QMetaObject::Connection _messagesConnection;
    SubscriptionGroup _subscriptions;
};

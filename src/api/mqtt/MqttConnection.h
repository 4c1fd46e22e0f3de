#pragma once

#include "api/mqtt/MqttConnectCompletion.h"
#include "api/mqtt/MqttConnectResult.h"
#include "api/mqtt/MqttReceivedMessage.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QHostInfo;
class QSocketNotifier;
struct mosquitto;
struct mosquitto_message;
struct mqtt5__property;
typedef struct ssl_ctx_st SSL_CTX;

// One MQTT 5 connection over libmosquitto, driven from the Qt event loop: a
// read notifier always on, a write notifier while the library has bytes to
// send, and a single-shot timer for keep-alive. Nothing blocks: the host name
// is looked up with QHostInfo before libmosquitto sees an address.
//
// libmosquitto's only timed duty is the keep-alive: a PINGREQ once a period
// has passed since the last packet out or in, and the close when that ping is
// unanswered a period later. It does not say when that is due, so the timer is
// set from what the connection sees: a packet in with each read, a packet out
// whenever the socket's count of bytes written grows (TCP_INFO). Where that
// count is not available the timer ticks every second, as the library asks.
// The handle is made without libmosquitto's wake-up socket pair, which only
// its own threaded loop reads.
//
// A connect call makes at most three attempts, each with a new libmosquitto
// handle and socket and up to 5 seconds for the CONNACK; a socket, TLS or
// lookup failure or a refusing CONNACK ends it at once. A connection is used
// for one connect call; after it ends or is lost, make a new one.
//
// libmosquitto's callbacks only record what happened; the record is acted on
// (signals emitted) after the library call returns, so no exception or
// destruction ever runs inside the library.
class MqttConnection : public QObject
{
    Q_OBJECT

public:
    enum class State { disconnected, connecting, connected };

    // TLS verifies the broker against the system's trust store and the
    // host name of the address; no client certificate.
    MqttConnection(QString host, quint16 port, QString clientId, bool tls, QObject *parent = nullptr);
    ~MqttConnection() override;

    // Seconds between pings; the connection is dropped when a ping has not
    // been answered by the next one. Also sent as the CONNECT keep-alive.
    void setKeepAlivePeriod(int seconds) { _keepAliveSeconds = seconds; }
    int keepAlivePeriod() const { return _keepAliveSeconds; }

    // Connects with a clean start; `username` is sent when not empty, never a
    // password. Completes once: connected, or why not. A second call on the
    // same object completes as aborted.
    QCoro::Task<MqttConnectResult> connect(QString username);

    State state() const { return _state; }
    const QString &host() const { return _host; }
    quint16 port() const { return _port; }
    bool isTls() const { return _tls; }

    // Sends DISCONNECT when connected, closes the socket and emits
    // disconnected() when there was anything to disconnect.
    void disconnect();
    // Why the last established connection ended: the reason code of the
    // broker's DISCONNECT (0x8E: another client took the session over), or
    // libmosquitto's error; 0 while connected or when closed by this side.
    int disconnectReason() const { return _disconnectReason; }

    // One SUBSCRIBE for all topics (QoS 1, retain-as-published, retained
    // messages sent at subscription); each entry ends in subscribed() or
    // subscribeFailed(). Only while connected; the topics must be valid
    // filters (see isValidTopicFilter).
    //
    // The broker handles a connection's requests in the order sent, so the
    // latest SUBSCRIBE or UNSUBSCRIBE sent for a topic decides its state; the
    // answer to an earlier one that comes after it changes nothing and is
    // not reported.
    void subscribe(const QStringList &topics);
    // One UNSUBSCRIBE; each topic ends in unsubscribed().
    void unsubscribe(const QStringList &topics);
    // True when the latest request sent for the topic is a SUBSCRIBE that
    // has not been refused.
    bool isSubscribedOrSubscribing(const QString &topic) const;

    // A filter libmosquitto will put into a SUBSCRIBE.
    static bool isValidTopicFilter(const QString &topic);

    // Tests only: trust this CA (PEM file) in addition to the system's.
    static void setTestCaFile(const QString &pemFile);

signals:
    void connected();
    void disconnected();
    void subscribed(const QString &topic);
    void unsubscribed(const QString &topic);
    void subscribeFailed(const QString &topic);
    // The messages read in one go, in arrival order.
    void messagesReceived(const QList<MqttReceivedMessage> &messages);

private:
    struct Event
    {
        enum class Kind { connack, disconnect, suback, unsuback, message, subscribeRefused };
        explicit Event(Kind k, int c = 0, int m = 0) : kind(k), code(c), mid(m) {}
        Kind kind;
        int code = 0;
        int mid = 0;
        std::vector<int> granted;
        MqttReceivedMessage message;
        QStringList topics;
    };

    static void onConnectCallback(mosquitto *, void *self, int rc, int flags, const mqtt5__property *);
    static void onDisconnectCallback(mosquitto *, void *self, int rc, const mqtt5__property *);
    static void onSubscribeCallback(mosquitto *, void *self, int mid, int count, const int *granted,
                                    const mqtt5__property *);
    static void onUnsubscribeCallback(mosquitto *, void *self, int mid, const mqtt5__property *);
    static void onMessageCallback(mosquitto *, void *self, const mosquitto_message *message,
                                  const mqtt5__property *);

    void lookUpHost();
    void onHostLookedUp(const QHostInfo &info);
    void startAttempt();
    void onAckTimeout();
    void finishConnect(MqttConnectResult result);

    void onReadReady();
    void onWriteReady();
    void onMiscTimer();
    void afterLoop(int rc, bool readCall = false, bool miscCall = false);
    void scheduleMisc();
    bool noteWrites();
    void afterRequest();
    void syncNotifiers();
    void dropNotifiers();
    void retireHandle();
    void processEvents();
    void postProcessEvents();
    bool prepareTls();

    QString _host;
    quint16 _port;
    QString _clientId;
    bool _tls;
    int _keepAliveSeconds = 60;

    State _state = State::disconnected;
    int _disconnectReason = 0;
    bool _connectCalled = false;
    QByteArray _username;
    QByteArray _address;
    int _attempt = 0;
    int _lookupId = -1;
    std::optional<MqttConnectCompletion> _completion;

    mosquitto *_mosq = nullptr;
    QSocketNotifier *_readNotifier = nullptr;
    QSocketNotifier *_writeNotifier = nullptr;
    // Children (destroyed as members first), so their events name this connection.
    QTimer _miscTimer;
    QTimer _ackTimer;
    // Keep-alive bookkeeping, in ms of _clock (monotonic).
    QElapsedTimer _clock;
    qint64 _lastOutMs = 0;
    qint64 _lastInMs = 0;
    // The socket's bytes written so far; unset when the count is unknown.
    std::optional<quint64> _bytesWritten;
    bool _exactKeepAlive = false;
    // The last misc call found nothing due although the bookkeeping said so.
    bool _miscMissed = false;
    SSL_CTX *_sslContext = nullptr;
    QByteArray _tlsHostName;

    std::deque<Event> _events;
    bool _disconnectRecorded = false;
    bool _processing = false;
    bool _processPosted = false;

    // A SUBSCRIBE or UNSUBSCRIBE in flight; numbered in the order sent.
    struct Request
    {
        quint64 number = 0;
        QStringList topics;
    };
    struct TopicState
    {
        enum class Phase { subscribing, subscribed, refused, unsubscribing };
        // The latest request sent for the topic.
        quint64 request = 0;
        Phase phase = Phase::subscribing;
    };
    quint64 recordRequest(const QStringList &topics, TopicState::Phase phase);
    // The topic's state when `request` is still the latest one sent for it.
    TopicState *latestState(const QString &topic, quint64 request);

    quint64 _requestsSent = 0;
    QHash<int, Request> _pendingSubscribes;
    QHash<int, Request> _pendingUnsubscribes;
    // Topics with no entry are not subscribed.
    QHash<QString, TopicState> _topicStates;
};

// The connection object of the notification client: host and port of the
// broker URL, the device id as client identifier, TLS as the URL's scheme asks.
std::unique_ptr<MqttConnection> createMqttClientForPlatform(const QString &host, quint16 port,
                                                            const QString &clientId, bool tls);

#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

struct mosquitto;
struct mosquitto_message;
struct mqtt5__property;

namespace testsupport {

class BrokerLauncher;

struct MqttTestMessage
{
    QString topic;
    QByteArray payload;
    int qos = 0;
    bool retain = false;
};

struct MqttTestClientOptions
{
    QString clientId; // empty: the library makes one up
    QString username;
    QString password;
    QString caFile;   // set: TLS, trusting this CA
    int keepAliveSeconds = 60;
    bool cleanStart = true;
};

// An MQTT 5 client over libmosquitto for driving the program from outside:
// it publishes what a back end would, and subscribes to see what the program
// sends. Runs on the Qt event loop (socket notifiers and a timer), no thread.
class MqttTestClient : public QObject
{
    Q_OBJECT

public:
    using Options = MqttTestClientOptions;

    explicit MqttTestClient(QObject *parent = nullptr);
    ~MqttTestClient() override;

    // Starts connecting; connected() / connectFailed() tell how it went.
    bool connectToBroker(const QString &host, quint16 port, const Options &options = {});
    // Connects and waits for the CONNACK; true when the broker accepted.
    bool connectAndWait(const QString &host, quint16 port, const Options &options = {}, int timeoutMs = 3000);
    // The same against a launched broker; trusts its CA when it runs TLS.
    bool connectAndWait(const BrokerLauncher &broker, Options options = {}, int timeoutMs = 3000);
    void disconnectFromBroker();

    bool isConnected() const { return _connected; }
    // MQTT 5 reason code of the last CONNACK; -1 when none came.
    int connackReasonCode() const { return _connackCode; }
    // Code of the last disconnection as libmosquitto reports it.
    int disconnectReasonCode() const { return _disconnectCode; }
    QString errorString() const { return _error; }

    // Message id, or -1 when the library refused.
    int subscribe(const QString &topic, int qos = 1);
    // Waits for the SUBACK; false when refused or any granted QoS is a failure.
    bool subscribeAndWait(const QString &topic, int qos = 1, int timeoutMs = 3000);
    int unsubscribe(const QString &topic);
    int publish(const QString &topic, const QByteArray &payload, int qos = 1, bool retain = false);
    // QoS 0: waits until the packet has left; QoS 1/2: waits for the broker's acknowledgement.
    bool publishAndWait(const QString &topic, const QByteArray &payload, int qos = 1, bool retain = false,
                        int timeoutMs = 3000);

    const QList<MqttTestMessage> &messages() const { return _messages; }
    QList<MqttTestMessage> messagesOn(const QString &topic) const;
    void clearMessages() { _messages.clear(); }
    // Waits until at least count messages have arrived in all.
    bool waitForMessages(int count, int timeoutMs = 3000);

signals:
    void connected();
    void connectFailed(int reasonCode);
    void disconnected(int reasonCode);
    void subscribed(int mid, QList<int> grantedQos);
    void published(int mid, int reasonCode);
    void messageReceived(const testsupport::MqttTestMessage &message);

private:
    static void onConnect(mosquitto *, void *self, int rc, int flags, const mqtt5__property *);
    static void onDisconnect(mosquitto *, void *self, int rc, const mqtt5__property *);
    static void onSubscribe(mosquitto *, void *self, int mid, int count, const int *granted, const mqtt5__property *);
    static void onPublish(mosquitto *, void *self, int mid, int rc, const mqtt5__property *);
    static void onMessage(mosquitto *, void *self, const mosquitto_message *msg, const mqtt5__property *);

    void attachSocket();
    void detachSocket();
    void handleRc(int rc);
    void updateWriteInterest();
    void destroyHandle();

    mosquitto *_mosq = nullptr;
    QSocketNotifier *_readNotifier = nullptr;
    QSocketNotifier *_writeNotifier = nullptr;
    QTimer _miscTimer;
    bool _connected = false;
    bool _connectDone = false;
    int _connackCode = -1;
    int _disconnectCode = 0;
    QString _error;
    QList<MqttTestMessage> _messages;
    QList<int> _ackedMids;
    QHash<int, QList<int>> _subAcks;
};

} // namespace testsupport

Q_DECLARE_METATYPE(testsupport::MqttTestMessage)

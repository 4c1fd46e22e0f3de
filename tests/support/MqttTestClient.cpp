/*
 * Drives a libmosquitto handle from the Qt event loop. connectToBroker() builds a new handle and
 * sets its callbacks; from then on two socket notifiers and a timer call the library's loop
 * functions, which run the static callbacks, and these store results and emit signals. The waiting
 * methods spin the event loop until a callback has stored what they look for. Results of the loop
 * calls go through handleRc(), which keeps the notifiers in step with the library's socket.
 */
#include "MqttTestClient.h"

#include "BrokerLauncher.h"

#include <QTest>

#include <mosquitto.h>

namespace testsupport {

namespace {

void initLibrary()
{
    // A static local is initialised once per process, so further clients do not initialise the
    // library again.
    static const bool done = [] {
        mosquitto_lib_init();
        return true;
    }();
    Q_UNUSED(done);
}

MqttTestClient *self(void *obj)
{
    return static_cast<MqttTestClient *>(obj);
}

} // namespace

MqttTestClient::MqttTestClient(QObject *parent)
    : QObject(parent)
{
    initLibrary();
    qRegisterMetaType<testsupport::MqttTestMessage>();
    // Drives keep-alive and retries of unacknowledged packets.
    _miscTimer.setInterval(100);
    connect(&_miscTimer, &QTimer::timeout, this, [this] {
        if (_mosq)
            handleRc(mosquitto_loop_misc(_mosq));
    });
}

MqttTestClient::~MqttTestClient()
{
    destroyHandle();
}

void MqttTestClient::destroyHandle()
{
    // The timer and the notifiers call into _mosq, so they must be retired before the handle is
    // destroyed.
    _miscTimer.stop();
    detachSocket();
    if (_mosq) {
        if (_connected)
            mosquitto_disconnect(_mosq);
        mosquitto_destroy(_mosq);
        _mosq = nullptr;
    }
    _connected = false;
}

// Starts from a new handle and cleared connection results, while messages already received stay in
// _messages. False means that the attempt failed at once; true means that it is under way and its
// outcome comes through the callbacks.
bool MqttTestClient::connectToBroker(const QString &host, quint16 port, const Options &options)
{
    destroyHandle();
    _connectDone = false;
    _connackCode = -1;
    _disconnectCode = 0;
    _error.clear();
    const QByteArray id = options.clientId.toUtf8();
    // The handle carries this as its user pointer, which self() turns back into the client. A null
    // id makes the library invent one, which it permits only with a clean start; without one,
    // mosquitto_new returns null.
    _mosq = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), options.cleanStart, this);
    if (!_mosq) {
        _error = QStringLiteral("mosquitto_new failed");
        return false;
    }
    // The protocol version and the callbacks have to be in place before the connection starts, as
    // the version decides what the CONNECT packet looks like.
    mosquitto_int_option(_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_connect_v5_callback_set(_mosq, &MqttTestClient::onConnect);
    mosquitto_disconnect_v5_callback_set(_mosq, &MqttTestClient::onDisconnect);
    mosquitto_subscribe_v5_callback_set(_mosq, &MqttTestClient::onSubscribe);
    mosquitto_publish_v5_callback_set(_mosq, &MqttTestClient::onPublish);
    mosquitto_message_v5_callback_set(_mosq, &MqttTestClient::onMessage);
    // Each step below runs only if those before it succeeded, so rc ends up as the first failure.
    // A null password is passed as none, an empty one as an empty string.
    int rc = MOSQ_ERR_SUCCESS;
    if (!options.username.isEmpty()) {
        rc = mosquitto_username_pw_set(_mosq, options.username.toUtf8().constData(),
                                       options.password.isNull() ? nullptr : options.password.toUtf8().constData());
    }
    if (rc == MOSQ_ERR_SUCCESS && !options.caFile.isEmpty())
        rc = mosquitto_tls_set(_mosq, options.caFile.toLocal8Bit().constData(), nullptr, nullptr, nullptr, nullptr);
    if (rc == MOSQ_ERR_SUCCESS)
        rc = mosquitto_connect_bind_async(_mosq, host.toUtf8().constData(), port, options.keepAliveSeconds, nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
        // MOSQ_ERR_ERRNO says that the cause is in errno; the other codes have a text in the
        // library.
        _error = QString::fromUtf8(rc == MOSQ_ERR_ERRNO ? strerror(errno) : mosquitto_strerror(rc));
        _connectDone = true;
        emit connectFailed(rc);
        return false;
    }
    // The library has a socket to watch only after the connect call.
    attachSocket();
    _miscTimer.start();
    return true;
}

// The wait ends on _connectDone, which is set by success and failure alike, so a refused
// connection returns without using up the timeout.
bool MqttTestClient::connectAndWait(const QString &host, quint16 port, const Options &options, int timeoutMs)
{
    if (!connectToBroker(host, port, options))
        return false;
    (void)QTest::qWaitFor([this] { return _connectDone; }, timeoutMs);
    if (!_connectDone)
        _error = QStringLiteral("no CONNACK within %1 ms").arg(timeoutMs);
    return _connected;
}

// Options come by value so that the broker's CA can be filled in here; a CA file set by the caller
// is kept.
bool MqttTestClient::connectAndWait(const BrokerLauncher &broker, Options options, int timeoutMs)
{
    if (broker.isTls() && options.caFile.isEmpty())
        options.caFile = broker.caFile();
    return connectAndWait(broker.host(), broker.port(), options, timeoutMs);
}

void MqttTestClient::disconnectFromBroker()
{
    if (!_mosq)
        return;
    if (_connected) {
        // After this, handleRc() drops the notifiers once the library has closed its socket, which
        // is what the wait looks for. If that takes over a second, destroyHandle() cleans up
        // anyway.
        handleRc(mosquitto_disconnect(_mosq));
        // The broker closes the socket after our DISCONNECT; wait for that so
        // the next test step sees a clean state.
        (void)QTest::qWaitFor([this] { return !_readNotifier; }, 1000);
    }
    destroyHandle();
}

int MqttTestClient::subscribe(const QString &topic, int qos)
{
    if (!_mosq)
        return -1;
    int mid = 0;
    const int rc = mosquitto_subscribe_v5(_mosq, &mid, topic.toUtf8().constData(), qos, 0, nullptr);
    // If the socket did not take the whole packet, the rest is queued in the library; without
    // write interest nothing would send it.
    updateWriteInterest();
    return rc == MOSQ_ERR_SUCCESS ? mid : -1;
}

bool MqttTestClient::subscribeAndWait(const QString &topic, int qos, int timeoutMs)
{
    const int mid = subscribe(topic, qos);
    if (mid < 0)
        return false;
    if (!QTest::qWaitFor([&] { return _subAcks.contains(mid); }, timeoutMs))
        return false;
    // Taking the entry out keeps a later subscription with the same message id from seeing this
    // answer. MQTT 5 codes from 0x80 up are failures: a granted 1 passes, 0x87 (not authorized)
    // does not.
    const QList<int> granted = _subAcks.take(mid);
    for (int code : granted) {
        if (code >= 0x80)
            return false;
    }
    return !granted.isEmpty();
}

int MqttTestClient::unsubscribe(const QString &topic)
{
    if (!_mosq)
        return -1;
    int mid = 0;
    const int rc = mosquitto_unsubscribe_v5(_mosq, &mid, topic.toUtf8().constData(), nullptr);
    updateWriteInterest();
    return rc == MOSQ_ERR_SUCCESS ? mid : -1;
}

int MqttTestClient::publish(const QString &topic, const QByteArray &payload, int qos, bool retain)
{
    if (!_mosq)
        return -1;
    int mid = 0;
    const int rc = mosquitto_publish_v5(_mosq, &mid, topic.toUtf8().constData(), int(payload.size()),
                                        payload.constData(), qos, retain, nullptr);
    updateWriteInterest();
    return rc == MOSQ_ERR_SUCCESS ? mid : -1;
}

bool MqttTestClient::publishAndWait(const QString &topic, const QByteArray &payload, int qos, bool retain,
                                    int timeoutMs)
{
    const int mid = publish(topic, payload, qos, retain);
    if (mid < 0)
        return false;
    // onPublish() may have stored the id before the wait starts, and the list keeps it until it is
    // removed here. A publish that the broker refuses is not stored, so it runs into the timeout
    // and gives false.
    return QTest::qWaitFor([&] { return _ackedMids.removeOne(mid); }, timeoutMs);
}

QList<MqttTestMessage> MqttTestClient::messagesOn(const QString &topic) const
{
    QList<MqttTestMessage> out;
    for (const auto &m : _messages) {
        if (m.topic == topic)
            out << m;
    }
    return out;
}

bool MqttTestClient::waitForMessages(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return _messages.size() >= count; }, timeoutMs);
}

void MqttTestClient::attachSocket()
{
    detachSocket();
    const int fd = _mosq ? mosquitto_socket(_mosq) : -1;
    if (fd < 0)
        return;
    _readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(_readNotifier, &QSocketNotifier::activated, this, [this] {
        handleRc(mosquitto_loop_read(_mosq, 1));
    });
    _writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    connect(_writeNotifier, &QSocketNotifier::activated, this, [this] {
        // Limits the call to one packet; the notifier fires again while there is more to send.
        int rc = mosquitto_loop_write(_mosq, 1);
        // The TLS handshake only moves on in the read path; a write-ready
        // socket before the CONNACK may be the handshake waiting to send.
        if (rc == MOSQ_ERR_SUCCESS && !_connectDone && mosquitto_socket(_mosq) >= 0)
            rc = mosquitto_loop_read(_mosq, 1);
        handleRc(rc);
    });
    // A new notifier is enabled, and an idle socket is nearly always writable, so a write notifier
    // left on would keep the event loop busy.
    updateWriteInterest();
}

void MqttTestClient::detachSocket()
{
    // Called from the notifiers' own signals too: retire them, delete later.
    for (QSocketNotifier *n : {_readNotifier, _writeNotifier}) {
        if (n) {
            n->setEnabled(false);
            n->disconnect(this);
            n->deleteLater();
        }
    }
    _readNotifier = nullptr;
    _writeNotifier = nullptr;
}

// Follows up a library call that may have changed the socket. Before the attempt has an outcome,
// an error ends it with connectFailed(); _connectDone makes that happen once per attempt. Later
// errors are left to onDisconnect() to report.
void MqttTestClient::handleRc(int rc)
{
    if (!_mosq)
        return;
    const int fd = mosquitto_socket(_mosq);
    if (fd < 0 || !_readNotifier || _readNotifier->socket() != fd) {
        // The library closed (or replaced) the socket: never leave a notifier
        // on a dead descriptor.
        if (fd < 0)
            detachSocket();
        else
            attachSocket();
    }
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_NO_CONN && !_connectDone) {
        _connectDone = true;
        _error = QString::fromUtf8(mosquitto_strerror(rc));
        emit connectFailed(rc);
    }
    updateWriteInterest();
}

void MqttTestClient::updateWriteInterest()
{
    if (_writeNotifier)
        _writeNotifier->setEnabled(_mosq && mosquitto_want_write(_mosq));
}

// Runs inside a loop call when the CONNACK arrives. Code 0 is acceptance; any other is kept as the
// reason code and reported as a failed connection.
void MqttTestClient::onConnect(mosquitto *, void *obj, int rc, int, const mqtt5__property *)
{
    auto *c = self(obj);
    c->_connectDone = true;
    c->_connackCode = rc;
    c->_connected = rc == 0;
    if (c->_connected) {
        emit c->connected();
    } else {
        c->_error = QString::fromUtf8(mosquitto_reason_string(rc));
        emit c->connectFailed(rc);
    }
}

// A loss before any CONNACK counts as a failed connection, one after acceptance as a
// disconnection. After a refused CONNACK neither signal is sent here, as connectFailed() has
// already gone out.
void MqttTestClient::onDisconnect(mosquitto *, void *obj, int rc, const mqtt5__property *)
{
    auto *c = self(obj);
    const bool wasConnected = c->_connected;
    c->_connected = false;
    c->_disconnectCode = rc;
    if (!c->_connectDone) {
        c->_connectDone = true;
        c->_error = QString::fromUtf8(mosquitto_strerror(rc));
        emit c->connectFailed(rc);
    } else if (wasConnected) {
        emit c->disconnected(rc);
    }
}

void MqttTestClient::onSubscribe(mosquitto *, void *obj, int mid, int count, const int *granted,
                                 const mqtt5__property *)
{
    auto *c = self(obj);
    // The array belongs to the library, so its codes are copied for use after the callback
    // returns.
    QList<int> codes;
    for (int i = 0; i < count; ++i)
        codes << granted[i];
    c->_subAcks.insert(mid, codes);
    emit c->subscribed(mid, codes);
}

void MqttTestClient::onPublish(mosquitto *, void *obj, int mid, int rc, const mqtt5__property *)
{
    auto *c = self(obj);
    // Codes below 0x80 are successes, among them 0x10, where the broker had no matching
    // subscriber. published() is emitted either way.
    if (rc < 0x80)
        c->_ackedMids << mid;
    emit c->published(mid, rc);
}

void MqttTestClient::onMessage(mosquitto *, void *obj, const mosquitto_message *msg, const mqtt5__property *)
{
    auto *c = self(obj);
    // The library frees the message after this callback, so topic and payload are deep copies. The
    // payload is built with its length, as it may hold zero bytes.
    MqttTestMessage m;
    m.topic = QString::fromUtf8(msg->topic);
    m.payload = QByteArray(static_cast<const char *>(msg->payload), msg->payloadlen);
    m.qos = msg->qos;
    m.retain = msg->retain;
    c->_messages << m;
    emit c->messageReceived(m);
}

} // namespace testsupport

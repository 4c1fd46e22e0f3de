/*
 * Runs one MQTT connect call and the session after it from Qt events. The host lookup leads to
 * startAttempt(), which makes a libmosquitto handle; socket notifiers and the misc timer then call
 * its loop functions, and afterLoop() updates the keep-alive times, rearms these sources and
 * drains the event queue. The library's callbacks append to that queue, and processEvents() turns
 * its entries into state changes and signals. Handles are destroyed only in retireHandle(),
 * together with the records tied to them. A signal handler may delete the connection, so code that
 * emits either does so last or checks a guard afterwards.
 */
#include "api/mqtt/MqttConnection.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QSocketNotifier>

#include <mosquitto.h>
#include <mqtt_protocol.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <dlfcn.h>
#include <sys/socket.h>
#ifdef __linux__
#include <linux/tcp.h>
#include <netinet/in.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <limits>

namespace {

constexpr int maxAttempts = 3;
constexpr int ackTimeoutMs = 5000;

// Topics as the C string array that libmosquitto's multi-topic calls take.
class TopicArray
{
public:
    explicit TopicArray(const QStringList &topics)
    {
        _utf8.reserve(size_t(topics.size()));
        for (const QString &topic : topics) {
            _utf8.push_back(topic.toUtf8());
            _pointers.push_back(_utf8.back().data());
        }
    }
    int count() const { return int(_pointers.size()); }
    char *const *pointers() { return _pointers.data(); }

private:
    // Owns the bytes that _pointers refers to, so the array must live until the library call using
    // it has returned.
    std::vector<QByteArray> _utf8;
    std::vector<char *> _pointers;
};
// The library's own advice when nothing better is known.
constexpr int miscIntervalMs = 1000;

// Bytes handed to a TCP socket so far, from one TCP_INFO snapshot: new data
// sent plus data still queued. Unset where the kernel does not report them.
std::optional<quint64> bytesWrittenTo(int fd)
{
#ifdef __linux__
    tcp_info info{};
    socklen_t length = sizeof info;
    // An older kernel fills in less of the structure and reports a shorter length; the count is
    // used only when its last needed field is covered.
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0
        || length < offsetof(tcp_info, tcpi_bytes_retrans) + sizeof info.tcpi_bytes_retrans)
        return std::nullopt;
    // With 500 bytes sent, 100 of them retransmitted, and 50 still queued, this gives 500 - 100 +
    // 50 = 450. A retransmission alone therefore does not look like a new packet.
    return quint64(info.tcpi_bytes_sent - info.tcpi_bytes_retrans + info.tcpi_notsent_bytes);
#else
    Q_UNUSED(fd);
    return std::nullopt;
#endif
}

// libmosquitto makes a socket pair with each handle and connect call, and
// writes a byte to it for every packet queued; only its threaded loop reads
// it. While this is set on a thread, socketpair() fails there, and the
// library goes without the pair.
thread_local bool refuseSocketPairs = false;

// Do not nest these on a thread: the inner destructor clears the flag while the outer guard is
// still alive.
struct SocketPairRefusal
{
    SocketPairRefusal() { refuseSocketPairs = true; }
    ~SocketPairRefusal() { refuseSocketPairs = false; }
    SocketPairRefusal(const SocketPairRefusal &) = delete;
    SocketPairRefusal &operator=(const SocketPairRefusal &) = delete;
};

// Shared by all connections and read in prepareTls(), so a change does not reach a context that is
// already built.
QString &testCaFile()
{
    static QString file;
    return file;
}

void initLibrary()
{
    // The static initialiser runs the library's global set-up once per process, however many
    // connections are made.
    static const bool done = [] {
        mosquitto_lib_init();
        return true;
    }();
    Q_UNUSED(done);
}

QString errorText(int rc)
{
    // For this code the cause is whatever errno holds at this moment; other codes have the
    // library's own text.
    if (rc == MOSQ_ERR_ERRNO)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString::fromUtf8(mosquitto_strerror(rc));
}

int sniIndex()
{
    // One slot number for the whole process, allocated on first use; each context stores its own
    // host name pointer in it.
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// libmosquitto is handed the looked-up address, and would send it as the
// server name; put the broker's host name back before the ClientHello is built.
void restoreServerName(const SSL *ssl, int where, int)
{
    // The info callback also reports alerts and later handshake steps, which are of no use here.
    if (!(where & SSL_CB_HANDSHAKE_START))
        return;
    const auto *name = static_cast<const char *>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), sniIndex()));
    if (name && *name)
        SSL_set_tlsext_host_name(const_cast<SSL *>(ssl), name);
}

// Gives null once retireHandle() has cleared the user data, so a callback fired while the handle
// is being destroyed records nothing.
MqttConnection *self(void *obj)
{
    return static_cast<MqttConnection *>(obj);
}

} // namespace

// Passes through to the C library except inside SocketPairRefusal.
extern "C" int socketpair(int domain, int type, int protocol, int fds[2]) noexcept
{
    if (refuseSocketPairs) {
        // The caller sees the ordinary error for too many open descriptors.
        errno = EMFILE;
        return -1;
    }
    using Next = int (*)(int, int, int, int *);
    // RTLD_NEXT finds the next definition after this one in the search order; calling socketpair()
    // by name would recurse.
    static const Next next = reinterpret_cast<Next>(dlsym(RTLD_NEXT, "socketpair"));
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    return next(domain, type, protocol, fds);
}

// Only prepares: no lookup, handle or socket exists until connect() is called. Both timers are
// single shot and are rearmed by scheduleMisc() and startAttempt().
MqttConnection::MqttConnection(QString host, quint16 port, QString clientId, bool tls, QObject *parent)
    : QObject(parent)
    , _host(std::move(host))
    , _port(port)
    , _clientId(std::move(clientId))
    , _tls(tls)
    , _miscTimer(this)
    , _ackTimer(this)
{
    initLibrary();
    // Never early: a call before the library's deadline finds nothing due.
    _miscTimer.setSingleShot(true);
    // A coarse timer may be off by 5 percent, so a 60 s wait could end 3 s early.
    _miscTimer.setTimerType(Qt::PreciseTimer);
    _clock.start();
    QObject::connect(&_miscTimer, &QTimer::timeout, this, &MqttConnection::onMiscTimer);
    _ackTimer.setSingleShot(true);
    _ackTimer.setInterval(ackTimeoutMs);
    QObject::connect(&_ackTimer, &QTimer::timeout, this, &MqttConnection::onAckTimeout);
}

// The handle goes before the SSL context it was given. Settling the completion ends a connect()
// that is still waiting; if a result is already there, this one is ignored. No disconnected() is
// emitted.
MqttConnection::~MqttConnection()
{
    if (_lookupId >= 0)
        QHostInfo::abortHostLookup(_lookupId);
    retireHandle();
    if (_completion)
        _completion->complete(MqttConnectResult::abortedCall());
    if (_sslContext)
        SSL_CTX_free(_sslContext);
}

void MqttConnection::setTestCaFile(const QString &pemFile)
{
    testCaFile() = pemFile;
}

bool MqttConnection::isValidTopicFilter(const QString &topic)
{
    // An embedded null would cut the topic short once it is passed as a C string.
    if (topic.isEmpty() || topic.contains(QChar(u'\0')))
        return false;
    const QByteArray utf8 = topic.toUtf8();
    // MQTT strings carry a two-byte length. The limit applies to the UTF-8 form, so 30000
    // characters of three bytes each make 90000 bytes and fail.
    if (utf8.size() > 65535)
        return false;
    return mosquitto_validate_utf8(utf8.constData(), int(utf8.size())) == MOSQ_ERR_SUCCESS
        && mosquitto_sub_topic_check2(utf8.constData(), size_t(utf8.size())) == MOSQ_ERR_SUCCESS;
}

QCoro::Task<MqttConnectResult> MqttConnection::connect(QString username)
{
    if (_connectCalled)
        co_return MqttConnectResult::abortedCall();
    _connectCalled = true;
    // Must exist before the lookup starts: with a literal address the first attempt runs inside
    // lookUpHost() and may finish the call right there.
    _completion.emplace();
    const MqttConnectCompletion completion = *_completion;
    _username = username.toUtf8();
    _state = State::connecting;
    lookUpHost();
    // Awaits a copy: resumed even if this object is gone by then.
    co_return co_await completion;
}

void MqttConnection::lookUpHost()
{
    // A literal address needs no lookup, so the attempt starts synchronously.
    if (QHostAddress literal; literal.setAddress(_host)) {
        _address = literal.toString().toLatin1();
        startAttempt();
        return;
    }
    // The id is kept so that disconnect() and the destructor can abort a lookup that is still
    // running.
    _lookupId = QHostInfo::lookupHost(_host, this, &MqttConnection::onHostLookedUp);
}

void MqttConnection::onHostLookedUp(const QHostInfo &info)
{
    // The lookup is over, so nothing may abort this id any more.
    _lookupId = -1;
    if (_state != State::connecting)
        return;
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
        finishConnect(MqttConnectResult::socketFailure(QStringLiteral("host lookup failed: %1").arg(info.errorString())));
        return;
    }
    // Only the first address is used, and every attempt of this connect call goes to it.
    _address = info.addresses().constFirst().toString().toLatin1();
    startAttempt();
}

// Builds the context once and keeps it for later attempts. On failure the new context is freed and
// _sslContext stays null.
bool MqttConnection::prepareTls()
{
    if (_sslContext)
        return true;
    SSL_CTX *ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx)
        return false;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION);
    bool ok = SSL_CTX_set_default_verify_paths(ctx) == 1;
    // Adds the test CA to the default store loaded above rather than replacing it.
    if (ok && !testCaFile().isEmpty())
        ok = SSL_CTX_load_verify_locations(ctx, testCaFile().toLocal8Bit().constData(), nullptr) == 1;
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    X509_VERIFY_PARAM *param = SSL_CTX_get0_param(ctx);
    // A wildcard must then stand for a whole label: a pattern label such as mq* is not accepted.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    const QByteArray host = _host.toUtf8();
    // A literal address is checked against the certificate's IP entries, a name against its host
    // names. Only a name needs restoreServerName(), as the server name extension does not carry
    // addresses.
    if (QHostAddress literal; literal.setAddress(_host)) {
        ok = ok && X509_VERIFY_PARAM_set1_ip_asc(param, host.constData()) == 1;
    } else {
        ok = ok && X509_VERIFY_PARAM_set1_host(param, host.constData(), size_t(host.size())) == 1;
        // The context holds a bare pointer into this array, so it must stay unchanged for as long
        // as the context is in use.
        _tlsHostName = host;
        SSL_CTX_set_ex_data(ctx, sniIndex(), _tlsHostName.data());
        SSL_CTX_set_info_callback(ctx, &restoreServerName);
    }
    if (!ok) {
        SSL_CTX_free(ctx);
        return false;
    }
    _sslContext = ctx;
    return true;
}

// Runs for the first attempt and again after each timeout that leaves attempts over. The old
// handle and all findings about its socket are cleared first, because they mean nothing for the
// new one.
void MqttConnection::startAttempt()
{
    retireHandle();
    ++_attempt;
    _disconnectRecorded = false;
    if (_tls && !prepareTls()) {
        finishConnect(MqttConnectResult::socketFailure(QStringLiteral("TLS set-up failed")));
        return;
    }
    // Left unset so that the first noteWrites() takes a baseline instead of reporting growth.
    _bytesWritten.reset();
    _exactKeepAlive = false;
    _miscMissed = false;
    const QByteArray id = _clientId.toUtf8();
    {
        SocketPairRefusal noPair;
        // The true asks for a clean start, without which a null id is not allowed. The last
        // argument comes back as obj in every callback.
        _mosq = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), true, this);
    }
    if (!_mosq) {
        finishConnect(MqttConnectResult::socketFailure(QStringLiteral("mosquitto_new failed")));
        return;
    }
    mosquitto_int_option(_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_connect_v5_callback_set(_mosq, &MqttConnection::onConnectCallback);
    mosquitto_disconnect_v5_callback_set(_mosq, &MqttConnection::onDisconnectCallback);
    mosquitto_subscribe_v5_callback_set(_mosq, &MqttConnection::onSubscribeCallback);
    mosquitto_unsubscribe_v5_callback_set(_mosq, &MqttConnection::onUnsubscribeCallback);
    mosquitto_message_v5_callback_set(_mosq, &MqttConnection::onMessageCallback);
    int rc = MOSQ_ERR_SUCCESS;
    if (!_username.isEmpty())
        rc = mosquitto_username_pw_set(_mosq, _username.constData(), nullptr);
    if (rc == MOSQ_ERR_SUCCESS && _tls) {
        // Zero keeps the library from applying its own TLS defaults to the context prepared above.
        rc = mosquitto_int_option(_mosq, MOSQ_OPT_SSL_CTX_WITH_DEFAULTS, 0);
        if (rc == MOSQ_ERR_SUCCESS)
            rc = mosquitto_void_option(_mosq, MOSQ_OPT_SSL_CTX, _sslContext);
    }
    if (rc == MOSQ_ERR_SUCCESS) {
        SocketPairRefusal noPair;
        // The library takes the keep-alive period here, while scheduleMisc() reads the member each
        // time, so the two agree only if the period is set before connecting.
        rc = mosquitto_connect_bind_async(_mosq, _address.constData(), _port, _keepAliveSeconds, nullptr);
    }
    if (rc != MOSQ_ERR_SUCCESS) {
        finishConnect(MqttConnectResult::socketFailure(errorText(rc)));
        return;
    }
    // The five seconds cover the TCP connection, the TLS handshake and the CONNACK together.
    _ackTimer.start();
    // The library counts both keep-alive times from the connect call.
    _lastOutMs = _lastInMs = _clock.elapsed();
    syncNotifiers();
    // Comes before scheduleMisc(), which needs to know whether the byte count is available.
    noteWrites();
    scheduleMisc();
    // A failure found inside the connect call (TLS) is already recorded.
    processEvents();
}

void MqttConnection::onAckTimeout()
{
    if (_state != State::connecting)
        return;
    // Timeouts of attempts 1 and 2 start another one. When the third runs out, _attempt is 3 and
    // the call fails, about 15 seconds after the first attempt began.
    if (_attempt < maxAttempts) {
        startAttempt();
        return;
    }
    finishConnect(MqttConnectResult::unacknowledged(QStringLiteral("no CONNACK after %1 attempts").arg(maxAttempts)));
}

// On a failure the handle is retired and the state set before the completion is settled, so the
// waiter finds the connection already disconnected. No disconnected() is emitted from here; the
// result carries the news.
void MqttConnection::finishConnect(MqttConnectResult result)
{
    _ackTimer.stop();
    if (!result.isConnected()) {
        retireHandle();
        _state = State::disconnected;
    }
    if (_completion)
        _completion->complete(std::move(result));
}

void MqttConnection::disconnect()
{
    if (_lookupId >= 0) {
        QHostInfo::abortHostLookup(_lookupId);
        _lookupId = -1;
    }
    // Worked out before the clean-up below changes both values.
    const bool hadSomething = _state != State::disconnected || _mosq;
    if (_mosq && _state == State::connected) {
        mosquitto_disconnect_v5(_mosq, MQTT_RC_NORMAL_DISCONNECTION, nullptr);
        // The socket is closed right after this, so the DISCONNECT is pushed out now instead of
        // waiting for the write notifier.
        mosquitto_loop_write(_mosq, 1);
    }
    _ackTimer.stop();
    retireHandle();
    _state = State::disconnected;
    // Has an effect only while connect() is still waiting; a result that is already set stays.
    if (_completion)
        _completion->complete(MqttConnectResult::abortedCall());
    // Kept last, because a handler may delete this connection.
    if (hadSomething)
        emit disconnected();
}

void MqttConnection::subscribe(const QStringList &topics)
{
    if (!_mosq || _state != State::connected || topics.isEmpty())
        return;
    TopicArray array(topics);
    // The library fills in the message id, which later ties the SUBACK to these topics.
    int mid = 0;
    const int rc = mosquitto_subscribe_multiple(_mosq, &mid, array.count(), array.pointers(), 1,
                                                MQTT_SUB_OPT_RETAIN_AS_PUBLISHED | MQTT_SUB_OPT_SEND_RETAIN_ALWAYS,
                                                nullptr);
    // Reported through the queue, so subscribeFailed() does not fire inside the caller's own
    // subscribe() call.
    if (rc != MOSQ_ERR_SUCCESS) {
        Event event(Event::Kind::subscribeRefused);
        event.topics = topics;
        _events.push_back(std::move(event));
        postProcessEvents();
        return;
    }
    // The SUBACK is read in a later loop call, so recording the request after sending it is early
    // enough.
    _pendingSubscribes.insert(mid, Request{recordRequest(topics, TopicState::Phase::subscribing), topics});
    afterRequest();
}

void MqttConnection::unsubscribe(const QStringList &topics)
{
    if (!_mosq || _state != State::connected || topics.isEmpty())
        return;
    TopicArray array(topics);
    int mid = 0;
    const int rc = mosquitto_unsubscribe_multiple(_mosq, &mid, array.count(), array.pointers(), nullptr);
    if (rc != MOSQ_ERR_SUCCESS)
        return;
    _pendingUnsubscribes.insert(mid, Request{recordRequest(topics, TopicState::Phase::unsubscribing), topics});
    afterRequest();
}

// Makes this request the latest for each topic. If SUBSCRIBE 1 and then UNSUBSCRIBE 2 are sent for
// one topic, its entry holds 2, and the SUBACK for 1 no longer matches in latestState().
quint64 MqttConnection::recordRequest(const QStringList &topics, TopicState::Phase phase)
{
    const quint64 number = ++_requestsSent;
    for (const QString &topic : topics)
        _topicStates.insert(topic, TopicState{number, phase});
    return number;
}

// Null when the topic has no entry or a newer request. The pointer can dangle once _topicStates
// changes, so do not use it after an emit.
MqttConnection::TopicState *MqttConnection::latestState(const QString &topic, quint64 request)
{
    const auto it = _topicStates.find(topic);
    return it != _topicStates.end() && it->request == request ? &it.value() : nullptr;
}

bool MqttConnection::isSubscribedOrSubscribing(const QString &topic) const
{
    const auto it = _topicStates.constFind(topic);
    return it != _topicStates.constEnd()
        && (it->phase == TopicState::Phase::subscribing || it->phase == TopicState::Phase::subscribed);
}

// --- libmosquitto callbacks: record only, never throw ---

void MqttConnection::onConnectCallback(mosquitto *, void *obj, int rc, int, const mqtt5__property *)
{
    if (auto *c = self(obj)) {
        // An exception must not unwind through the library's C frames; if recording fails, the
        // event is dropped. The other callbacks do the same.
        try {
            c->_events.push_back(Event(Event::Kind::connack, rc));
        } catch (...) {
        }
    }
}

void MqttConnection::onDisconnectCallback(mosquitto *, void *obj, int rc, const mqtt5__property *)
{
    if (auto *c = self(obj)) {
        try {
            // Tells afterLoop() that the closed socket is already accounted for.
            c->_disconnectRecorded = true;
            c->_events.push_back(Event(Event::Kind::disconnect, rc));
        } catch (...) {
        }
    }
}

void MqttConnection::onSubscribeCallback(mosquitto *, void *obj, int mid, int count, const int *granted,
                                         const mqtt5__property *)
{
    if (auto *c = self(obj)) {
        try {
            Event event(Event::Kind::suback, 0, mid);
            // One code per topic, in the order of the SUBSCRIBE. The array belongs to the library,
            // so its codes are copied.
            if (granted && count > 0)
                event.granted.assign(granted, granted + count);
            c->_events.push_back(std::move(event));
        } catch (...) {
        }
    }
}

void MqttConnection::onUnsubscribeCallback(mosquitto *, void *obj, int mid, const mqtt5__property *)
{
    if (auto *c = self(obj)) {
        try {
            c->_events.push_back(Event(Event::Kind::unsuback, 0, mid));
        } catch (...) {
        }
    }
}

void MqttConnection::onMessageCallback(mosquitto *, void *obj, const mosquitto_message *message,
                                       const mqtt5__property *)
{
    auto *c = self(obj);
    if (!c || !message)
        return;
    try {
        Event event(Event::Kind::message);
        event.message.topic = message->topic ? QString::fromUtf8(message->topic) : QString();
        // Topic and payload are deep copies, since the library frees the message after the
        // callback. An empty message keeps an empty payload.
        if (message->payload && message->payloadlen > 0)
            event.message.payload = QByteArray(static_cast<const char *>(message->payload), message->payloadlen);
        c->_events.push_back(std::move(event));
    } catch (...) {
    }
}

// --- event loop driving ---

void MqttConnection::onReadReady()
{
    if (!_mosq)
        return;
    afterLoop(mosquitto_loop_read(_mosq, 1), true);
}

void MqttConnection::onWriteReady()
{
    if (!_mosq)
        return;
    int rc = mosquitto_loop_write(_mosq, 1);
    // While connecting, a TLS handshake moves on only in the read path.
    if (rc == MOSQ_ERR_SUCCESS && _state == State::connecting && mosquitto_socket(_mosq) >= 0)
        rc = mosquitto_loop_read(_mosq, 1);
    afterLoop(rc);
}

void MqttConnection::onMiscTimer()
{
    if (!_mosq)
        return;
    afterLoop(mosquitto_loop_misc(_mosq), false, true);
}

// Returns whether the socket's byte count has moved since the last look. A first reading of 120
// only sets the baseline and gives false; a two-byte PINGREQ then makes it 122 and gives true.
// Without a count, exact timing is switched off.
bool MqttConnection::noteWrites()
{
    const int fd = _mosq ? mosquitto_socket(_mosq) : -1;
    const std::optional<quint64> written = fd >= 0 ? bytesWrittenTo(fd) : std::nullopt;
    if (!written) {
        _exactKeepAlive = false;
        return false;
    }
    _exactKeepAlive = true;
    const bool grew = _bytesWritten && *written != *_bytesWritten;
    _bytesWritten = written;
    return grew;
}

// The library may have written the request at once or left it for the write notifier, so both the
// time and the notifiers are refreshed. Events are not processed here, which keeps signals out of
// subscribe() and unsubscribe().
void MqttConnection::afterRequest()
{
    if (noteWrites())
        _lastOutMs = _clock.elapsed();
    syncNotifiers();
    scheduleMisc();
}

// Common tail of the read, write and misc calls. Times are updated first, then an unreported close
// is recorded, then notifiers and timer are matched to the socket. Events come last, because a
// handler may delete this object.
void MqttConnection::afterLoop(int rc, bool readCall, bool miscCall)
{
    if (!_mosq)
        return;
    const qint64 now = _clock.elapsed();
    const bool wrote = noteWrites();
    if (wrote)
        _lastOutMs = now;
    if (readCall)
        _lastInMs = now;
    if (miscCall) {
        // A write from the misc call is the ping; the library then counts
        // both ways from it. No write: the library's deadline is later than
        // reckoned, so fall back to its one-second tick until it pings.
        if (wrote)
            _lastInMs = now;
        _miscMissed = !wrote;
    }
    // A socket the library closed without telling (it normally does).
    if (mosquitto_socket(_mosq) < 0 && !_disconnectRecorded && _state != State::disconnected) {
        _disconnectRecorded = true;
        // A close that came with a success code must still read as a loss, hence the substitute
        // code.
        _events.push_back(Event(Event::Kind::disconnect, rc == MOSQ_ERR_SUCCESS ? MOSQ_ERR_CONN_LOST : rc));
    }
    syncNotifiers();
    scheduleMisc();
    processEvents();
}

void MqttConnection::scheduleMisc()
{
    // Without a socket or a keep-alive period there is nothing timed to do.
    if (!_mosq || mosquitto_socket(_mosq) < 0 || _keepAliveSeconds <= 0) {
        _miscTimer.stop();
        return;
    }
    qint64 waitMs = miscIntervalMs;
    if (_exactKeepAlive && !_miscMissed) {
        // The earlier of the library's two keep-alive deadlines; its clock
        // counts whole seconds up to these times, so it is due by then.
        const qint64 due = std::min(_lastOutMs, _lastInMs) + qint64(_keepAliveSeconds) * 1000;
        // With the last packet out at 10000 ms, the last in at 12500 and a 60 s period, due is
        // 70000; at 12500 the wait is 57500 ms. An overdue time gives 0, not a negative wait.
        waitMs = std::max<qint64>(0, due - _clock.elapsed());
    }
    // QTimer takes an int, which a period above about 2147483 seconds would overflow in
    // milliseconds.
    _miscTimer.start(int(std::min<qint64>(waitMs, std::numeric_limits<int>::max())));
}

// A loop call can close the library's socket, so the notifiers are compared with the current
// descriptor after each one.
void MqttConnection::syncNotifiers()
{
    const int fd = _mosq ? mosquitto_socket(_mosq) : -1;
    if (fd < 0) {
        dropNotifiers();
        return;
    }
    if (!_readNotifier || _readNotifier->socket() != fd) {
        dropNotifiers();
        _readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        QObject::connect(_readNotifier, &QSocketNotifier::activated, this, &MqttConnection::onReadReady);
        _writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
        QObject::connect(_writeNotifier, &QSocketNotifier::activated, this, &MqttConnection::onWriteReady);
    }
    // Left enabled with nothing to send, it would fire without pause, as an idle socket is nearly
    // always writable.
    _writeNotifier->setEnabled(mosquitto_want_write(_mosq));
}

void MqttConnection::dropNotifiers()
{
    // May run inside a notifier's own signal: retire it, delete it later.
    for (QSocketNotifier *notifier : {_readNotifier, _writeNotifier}) {
        if (notifier) {
            notifier->setEnabled(false);
            QObject::disconnect(notifier, nullptr, this, nullptr);
            notifier->deleteLater();
        }
    }
    _readNotifier = nullptr;
    _writeNotifier = nullptr;
}

// Notifiers are switched off first, because destroying the handle closes the socket they watch.
void MqttConnection::retireHandle()
{
    dropNotifiers();
    _miscTimer.stop();
    if (_mosq) {
        // Never called from a libmosquitto callback: those only record.
        mosquitto_user_data_set(_mosq, nullptr);
        // The member is already null when the destroy call runs, so nothing reached from it can
        // use the dying handle.
        mosquitto_destroy(std::exchange(_mosq, nullptr));
    }
    // What the old handle recorded no longer applies.
    std::erase_if(_events, [](const Event &e) { return e.kind != Event::Kind::subscribeRefused; });
    // Message ids belong to one handle, and answers to its requests can no longer come. Refused
    // subscriptions stay queued, as their topics are still owed a subscribeFailed().
    _pendingSubscribes.clear();
    _pendingUnsubscribes.clear();
    _topicStates.clear();
}

// Several refusals before the next event loop pass share one queued call. With this object as
// context, the call is dropped if the connection is destroyed first.
void MqttConnection::postProcessEvents()
{
    if (_processPosted)
        return;
    _processPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _processPosted = false;
            processEvents();
        },
        Qt::QueuedConnection);
}

// Works through the queue from the front. A handler may call back into this object: a nested call
// returns at once, and the outer loop picks up what was added. A handler may also delete it, so
// the guard is tested before members are touched again.
void MqttConnection::processEvents()
{
    if (_processing)
        return;
    _processing = true;
    QPointer<MqttConnection> guard(this);
    while (guard && !_events.empty()) {
        if (_events.front().kind == Event::Kind::message) {
            QList<MqttReceivedMessage> batch;
            // A run of messages becomes one signal without overtaking other events: message,
            // message, suback, message gives a batch of two, the SUBACK, then a batch of one.
            while (!_events.empty() && _events.front().kind == Event::Kind::message) {
                batch.append(std::move(_events.front().message));
                _events.pop_front();
            }
            if (_state == State::connected)
                emit messagesReceived(batch);
            continue;
        }
        // Taken out of the queue before it is handled, because a case may call retireHandle(),
        // which erases entries from _events.
        Event event = std::move(_events.front());
        _events.pop_front();
        switch (event.kind) {
        case Event::Kind::connack:
            if (_state != State::connecting)
                break;
            if (event.code == 0) {
                _ackTimer.stop();
                _state = State::connected;
                // Emitted before the completion is settled. If a handler calls disconnect(), the
                // call has already completed as aborted and the success below is ignored.
                emit connected();
                if (guard && _completion)
                    _completion->complete(MqttConnectResult::success());
            } else {
                finishConnect(MqttConnectResult::refusedWith(event.code, QString::fromUtf8(mosquitto_reason_string(event.code))));
            }
            break;
        case Event::Kind::disconnect:
            // Before the CONNACK a loss is the connect call's result; after it, a loss is
            // announced by disconnected().
            if (_state == State::connecting) {
                finishConnect(MqttConnectResult::socketFailure(errorText(event.code)));
            } else if (_state == State::connected) {
                retireHandle();
                _state = State::disconnected;
                // State and reason are set before the signal, so a handler can read both.
                _disconnectReason = event.code;
                emit disconnected();
            }
            break;
        case Event::Kind::suback: {
            // An unknown id yields an empty request, and the loop then does nothing. The local
            // copy also stays valid when a handler changes the pending table.
            const Request request = _pendingSubscribes.take(event.mid);
            for (int i = 0; i < request.topics.size() && guard; ++i) {
                const QString &topic = request.topics.at(i);
                // Unsubscribed or subscribed again since: that request decides.
                TopicState *state = latestState(topic, request.number);
                if (!state)
                    continue;
                // Codes 0 to 2 grant a QoS, while 0x80 and above, such as 0x87, refuse. A topic
                // for which the SUBACK holds no code counts as refused.
                const bool granted = i < int(event.granted.size()) && event.granted[size_t(i)] < 0x80;
                state->phase = granted ? TopicState::Phase::subscribed : TopicState::Phase::refused;
                if (granted)
                    emit subscribed(topic);
                else
                    emit subscribeFailed(topic);
            }
            break;
        }
        case Event::Kind::unsuback: {
            const Request request = _pendingUnsubscribes.take(event.mid);
            for (const QString &topic : request.topics) {
                if (!guard)
                    break;
                if (!latestState(topic, request.number))
                    continue;
                // Removed before the signal, so a handler can subscribe to the topic again without
                // its new entry being lost.
                _topicStates.remove(topic);
                emit unsubscribed(topic);
            }
            break;
        }
        case Event::Kind::subscribeRefused:
            for (const QString &topic : event.topics) {
                if (!guard)
                    break;
                emit subscribeFailed(topic);
            }
            break;
        case Event::Kind::message:
            break;
        }
    }
    // When the connection was deleted by a handler, this write would go to freed memory.
    if (guard)
        _processing = false;
}

// The caller owns the result; it gets no QObject parent that could delete it as well.
std::unique_ptr<MqttConnection> createMqttClientForPlatform(const QString &host, quint16 port,
                                                            const QString &clientId, bool tls)
{
    return std::make_unique<MqttConnection>(host, port, clientId, tls);
}

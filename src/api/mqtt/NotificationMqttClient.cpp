/*
 * Keeps one broker connection alive and passes its messages to the message handler. start() enters
 * a loop that reads the token, builds a connection and connects, and the loop ends at the first
 * success; a later loss starts a new loop from the disconnected slot. _connecting lets one loop
 * run at a time, and _generation makes a loop left over from before a stop() give up when it
 * wakes. The wanted topics are held here and not in the connection, so the connected slot can
 * subscribe them on a new one. After a co_await the object may be stopped or gone, so the loop
 * checks before it goes on.
 */
#include "api/mqtt/NotificationMqttClient.h"

#include "api/AbstractTokenSecureMgr.h"
#include "api/MqttTopicHelper.h"
#include "api/mqtt/MqttConnection.h"
#include "core/Logger.h"

#include <QCoroTimer>
#include <QUrl>

#include <algorithm>
#include <exception>

namespace {

// MQTT 5 reason codes. The first is compared with the result of a refused connect and leads to a
// token refresh, the second with the reason of a disconnect and leads to a growing wait.
constexpr int badUserNameOrPassword = 0x86;
constexpr int sessionTakenOver = 0x8E;
// Retry delays a connection must stay up for the next takeover to count as
// the first again; also the longest wait after a takeover.
constexpr int stableConnectionDelays = 8;

} // namespace

// Compares without regard to case, so "TLS" and "tls" give the same answer. A scheme in neither
// list, the empty one included, gives none, and _createNewClient then builds no connection.
std::optional<NotificationMqttClient::BrokerTransport> NotificationMqttClient::transportForScheme(const QString &scheme)
{
    for (const QLatin1String tls : {QLatin1String("tls"), QLatin1String("ssl"), QLatin1String("mqtts")}) {
        if (scheme.compare(tls, Qt::CaseInsensitive) == 0)
            return BrokerTransport::tls;
    }
    for (const QLatin1String plain : {QLatin1String("tcp"), QLatin1String("mqtt")}) {
        if (scheme.compare(plain, Qt::CaseInsensitive) == 0)
            return BrokerTransport::plainTcp;
    }
    return std::nullopt;
}

// The handler is built from the member _uniqueName because the parameter has been moved from by
// then; the member has to stay declared ahead of _handler.
NotificationMqttClient::NotificationMqttClient(QString brokerAddress, QString deviceId, QString uniqueName,
                                               AbstractTokenSecureMgr *tokenSource,
                                               RefreshAccessToken refreshAccessToken, QObject *parent)
    : QObject(parent)
    , _brokerAddress(std::move(brokerAddress))
    , _deviceId(std::move(deviceId))
    , _uniqueName(std::move(uniqueName))
    , _tokenSource(tokenSource)
    , _refreshAccessToken(std::move(refreshAccessToken))
    , _logger(&Logger::instance())
    , _handler(std::make_unique<NotificationMqttMessageHandler>(_uniqueName))
{
    // A unique name that is not a safe segment gets no user topics (logged);
    // "system" and "conn_status" still go out.
    for (const QStringList &segments :
         {MqttTopicHelper::getUserLogoutTopic(_uniqueName), MqttTopicHelper::getUserNotificationTopic(_uniqueName)}) {
        if (auto topic = MqttTopicHelper::toTopic(segments))
            _fixedTopics << *topic;
    }
    _fixedTopics << QStringLiteral("system") << QStringLiteral("conn_status");

    // Started on a CONNACK and stopped on a loss, so it fires once a connection has stayed up for
    // stableConnectionTime(), 56 seconds with the default delay. The next takeover then counts as
    // the first and adds no wait.
    _stableTimer.setSingleShot(true);
    QObject::connect(&_stableTimer, &QTimer::timeout, this, [this] { _takeovers = 0; });

    _subscriptions.add(_handler->onServiceConnectionUpdate().listen([this](const ServiceConnectionUpdates &updates) {
        if (!_connectionUpdates.isClosed())
            _connectionUpdates.add(updates);
    }));
}

// Detaches the connection while the members its slots use still exist; a late disconnected signal
// would otherwise start a loop on an object being destroyed.
NotificationMqttClient::~NotificationMqttClient()
{
    _started = false;
    ++_generation;
    _disposeClient();
    _subscriptions.dispose();
}

// An exception ends the rest of the slot's body, so a step that must happen should not stand
// behind one that can throw.
template <typename F>
void NotificationMqttClient::_guarded(F &&f)
{
    // Slots run inside the connection's signal emission: nothing may leave.
    try {
        f();
    } catch (const std::exception &e) {
        _logger->logError(QString::fromUtf8(e.what()), QStringLiteral("NotificationMqttClient >> Caught an error"));
    } catch (...) {
        _logger->logError(QStringLiteral("unknown error"), QStringLiteral("NotificationMqttClient >> Caught an error"));
    }
}

// _started is set before the first wait, so a second call made while still connecting returns at
// once. A stopped client can be started again, a disposed one cannot.
QCoro::Task<void> NotificationMqttClient::start()
{
    if (_started || _disposed)
        co_return;
    _started = true;
    co_await _connectAndMaintain();
}

void NotificationMqttClient::stop()
{
    _started = false;
    _connecting = false;
    // Clearing _connecting lets a new start() enter its loop while an old one still sleeps. The
    // old loop holds the former number, say 0, finds 1 when it wakes and leaves, although _started
    // may be true again.
    ++_generation;
    _disposeClient();
}

void NotificationMqttClient::dispose()
{
    if (_started)
        stop();
    // Not reset anywhere, so start() does nothing from here on.
    _disposed = true;
    _handler->dispose();
    _connectionUpdates.close();
    QObject::disconnect(_messagesConnection);
    _subscriptions.dispose();
}

QCoro::Task<void> NotificationMqttClient::_connectAndMaintain()
{
    QPointer<NotificationMqttClient> self(this);
    // Copied into the coroutine's frame because the object may be destroyed during the wait, and
    // the handlers below must not read a member then.
    Logger *logger = _logger;
    try {
        co_await _tryToConnect();
    } catch (const std::exception &e) {
        logger->logError(QString::fromUtf8(e.what()), QStringLiteral("NotificationMqttClient >> Caught an error"));
    } catch (...) {
        logger->logError(QStringLiteral("unknown error"), QStringLiteral("NotificationMqttClient >> Caught an error"));
    }
}

QCoro::Task<void> NotificationMqttClient::_tryToConnect()
{
    if (_connecting)
        co_return;
    _connecting = true;
    QPointer<NotificationMqttClient> self(this);
    const quint64 generation = _generation;
    // The order of the tests matters: self comes first, since the other two read members of an
    // object that may no longer exist.
    const auto running = [&] { return self && _started && _generation == generation; };
    bool refreshedToken = false;

    // Taken and cleared in one step, so the wait applies to one loop only. Whoever sets it has to
    // do so before the loop starts; a value set later waits for the next loop.
    if (const std::optional<std::chrono::milliseconds> delay = std::exchange(_nextLoopDelay, std::nullopt))
        co_await QCoro::sleepFor(*delay);

    while (running()) {
        // No co_await inside ?: here: GCC 12 miscompiles it in coroutines.
        std::optional<QString> token;
        // Read again on each pass, which is how a refreshed token reaches the next attempt.
        if (_tokenSource) {
            // A store that cannot be read counts as holding no token.
            const Outcome<std::optional<QString>> read = co_await _tokenSource->getCurrentAccessToken();
            if (read.ok())
                token = read.value();
        }
        if (!running())
            break;
        if (!token) {
            _logger->log(QStringLiteral("NotificationMqttClient >> No access token found"), {}, AppLogLevel::warning);
            co_await QCoro::sleepFor(_retryDelay);
            continue;
        }

        MqttConnection *connection = _createNewClient();
        MqttConnectResult result;
        if (connection)
            result = co_await connection->connect(*token);
        else
            result = MqttConnectResult::unusableAddress(
                QStringLiteral("unsupported scheme \"%1\"").arg(QUrl(_brokerAddress).scheme()));
        // Comes before any use of connection: stop() disposes of it, and the raw pointer may
        // dangle by now.
        if (!running())
            break;

        if (result.isConnected()) {
            if (connection == _connection && connection->state() == MqttConnection::State::connected) {
                _firstAttempt = false;
                // From here a disconnected signal can start a new loop. While the flag was set,
                // the call in _onDisconnected returned at once and this loop did the retrying.
                _connecting = false;
                co_return;
            }
            // Lost between the CONNACK and here: reconnect at once.
            continue;
        }

        if (result.isFailure()) {
            // With no connection so far there is no loss to report, so the first failure tells
            // listeners that the broker is not reached. Later failed attempts emit nothing, which
            // avoids a repeated event on every retry.
            if (_firstAttempt) {
                _firstAttempt = false;
                _emitConnectionUpdate(InternalSystemServiceUpdateType::disconnected);
            }
            _logger->logError(result.describe(), QStringLiteral("NotificationMqttClient >> Failed to connect"), {},
                              std::nullopt, AppLogLevel::warning);
            if (result.kind == MqttConnectResult::Kind::refused && result.reasonCode == badUserNameOrPassword) {
                // One refresh right away; after a refresh that did not help, wait first.
                if (refreshedToken) {
                    co_await QCoro::sleepFor(_retryDelay);
                    if (!running())
                        break;
                }
                // Only its presence counts here; the next pass takes the token from _tokenSource.
                // With a 7 second delay, a first refusal refreshes and reconnects at once, while a
                // second one in a row waits 7 seconds before it refreshes again.
                std::optional<QString> newToken;
                if (_refreshAccessToken)
                    newToken = co_await _refreshAccessToken();
                if (!running())
                    break;
                if (!newToken) {
                    co_await QCoro::sleepFor(_retryDelay);
                    // The wait has just been served, so the next refusal may refresh without
                    // another one.
                    refreshedToken = false;
                } else {
                    refreshedToken = true;
                }
                continue;
            }
            co_await QCoro::sleepFor(_retryDelay);
            continue;
        }

        // The call ended unconnected without a failure of its own.
        if (connection == _connection)
            connection->disconnect();
        co_await QCoro::sleepFor(_retryDelay);
    }
    // Left because stopped: the flags are as stop() set them.
}

MqttConnection *NotificationMqttClient::_createNewClient()
{
    _disposeClient();
    const QString urlText = _brokerAddress + QStringLiteral("/mqtt");
    const QUrl url(urlText);
    const std::optional<BrokerTransport> transport = transportForScheme(url.scheme());
    if (!transport) {
        // The scheme only, never the address: it could carry credentials.
        if (!std::exchange(_refusedSchemeLogged, true))
            _logger->log(QStringLiteral("NotificationMqttClient >> Refused the broker address with the scheme {scheme}: "
                                        "use tls, ssl or mqtts for TLS, tcp or mqtt for plain TCP"),
                         {url.scheme()}, AppLogLevel::error);
        return nullptr;
    }
    _logger->log(QStringLiteral("Using tcp on ") + urlText, {}, AppLogLevel::verbose);
    const bool tls = *transport == BrokerTransport::tls;
    std::unique_ptr<MqttConnection> connection =
        createMqttClientForPlatform(url.host(), quint16(url.port(tls ? 8883 : 1883)), _deviceId, tls);
    connection->setKeepAlivePeriod(keepAliveSeconds);
    connection->setParent(this);
    QObject::connect(connection.get(), &MqttConnection::connected, this, &NotificationMqttClient::_onConnected);
    QObject::connect(connection.get(), &MqttConnection::disconnected, this, &NotificationMqttClient::_onDisconnected);
    QObject::connect(connection.get(), &MqttConnection::subscribed, this, &NotificationMqttClient::_onSubscribed);
    QObject::connect(connection.get(), &MqttConnection::unsubscribed, this, &NotificationMqttClient::_onUnsubscribed);
    QObject::connect(connection.get(), &MqttConnection::subscribeFailed, this,
                     &NotificationMqttClient::_onSubscribeFail);
    // The parent set above owns the object from here, so the unique_ptr must let go or it would be
    // deleted twice.
    _connection = connection.release();
    return _connection;
}

void NotificationMqttClient::_disposeClient()
{
    MqttConnection *connection = _connection;
    // Cleared before the disconnect, so code reached from it finds no current connection.
    _connection = nullptr;
    if (!connection)
        return;
    // Detached first, so disposing emits nothing and starts no reconnection.
    QObject::disconnect(connection, nullptr, this, nullptr);
    connection->disconnect();
    // May be inside one of its own signals.
    connection->deleteLater();
}

// Whether the stream is closed is tested when the queued call runs, since dispose() may come in
// between. Qt drops the call if the object is destroyed first.
void NotificationMqttClient::_emitConnectionUpdate(InternalSystemServiceUpdateType update)
{
    // Through the event loop once more, like the handler's lists that are
    // forwarded here, so both keep the order in which they occurred.
    QMetaObject::invokeMethod(
        this,
        [this, update] {
            if (!_connectionUpdates.isClosed())
                _connectionUpdates.add({ServiceConnectionUpdate{SystemServiceType::mqtt, update}});
        },
        Qt::QueuedConnection);
}

// With the default 7 seconds, counts 1 to 5 give 0, 7, 14, 28 and 56 seconds, and higher counts
// stay at 56. The clamp also keeps the shift in range however large the count grows.
std::chrono::milliseconds NotificationMqttClient::takeoverDelay(int count) const
{
    if (count <= 1)
        return std::chrono::milliseconds(0);
    return std::min(_retryDelay * (1 << std::clamp(count - 2, 0, 3)), stableConnectionTime());
}

// 250 ms with the default delay; a shorter retry delay lowers it too.
std::chrono::milliseconds NotificationMqttClient::instantLossTime() const
{
    return std::min(_retryDelay, std::chrono::milliseconds(250));
}

std::chrono::milliseconds NotificationMqttClient::stableConnectionTime() const
{
    return _retryDelay * stableConnectionDelays;
}

void NotificationMqttClient::_onConnected()
{
    _guarded([this] {
        _logger->log(QStringLiteral("NotificationMqttClient >> Connected"), {}, AppLogLevel::verbose);
        if (!_connection)
            return;
        _stableTimer.start(stableConnectionTime());
        _connectedFor.start();
        _emitConnectionUpdate(InternalSystemServiceUpdateType::connected);
        // The old link is cut before the new one is made, and both come before the subscribe
        // below, so that a message following the subscription finds its slot connected.
        QObject::disconnect(_messagesConnection);
        _messagesConnection = QObject::connect(_connection, &MqttConnection::messagesReceived, this,
                                               &NotificationMqttClient::_onMessage);
        // Sends what was remembered while there was no connection, together with the topics of
        // earlier ones.
        _connection->subscribe(_fixedTopics + _topics);
    });
}

void NotificationMqttClient::_onDisconnected()
{
    _guarded([this] {
        _logger->log(QStringLiteral("NotificationMqttClient >> Disconnected"), {}, AppLogLevel::verbose);
        _stableTimer.stop();
        // Another client with this id took the session: reconnecting at once
        // each time would take it back, and it would take it again, without
        // end. Any other loss (a roaming cart, a broker restart) reconnects
        // at once, however many came before.
        const bool instant = _connectedFor.isValid() && _connectedFor.elapsed() < instantLossTime().count();
        // Makes the time count for one loss only: a connection that ends before its own CONNACK is
        // not taken for an instant loss.
        _connectedFor.invalidate();
        if (_connection && (_connection->disconnectReason() == sessionTakenOver || instant)) {
            const std::chrono::milliseconds delay = takeoverDelay(++_takeovers);
            // A zero delay is not stored, which leaves a wait set by _onSubscribeFail in place.
            if (delay.count() > 0) {
                _logger->log(QStringLiteral("NotificationMqttClient >> Session taken over again, next attempt in "
                                            "{milliseconds} ms"),
                             {QString::number(delay.count())}, AppLogLevel::warning);
                _nextLoopDelay = delay;
            }
        }
        _emitConnectionUpdate(InternalSystemServiceUpdateType::disconnected);
        // Reconnects at once; does nothing while a loop is running.
        _connectAndMaintain();
    });
}

void NotificationMqttClient::_onMessage(const QList<MqttReceivedMessage> &messages)
{
    _guarded([&] { _handler->handleMqttMessage(messages); });
}

void NotificationMqttClient::_onSubscribed(const QString &topic)
{
    _logger->log(QStringLiteral("NotificationMqttClient >> Subscribed to ") + topic, {}, AppLogLevel::verbose);
}

void NotificationMqttClient::_onUnsubscribed(const QString &topic)
{
    _logger->log(QStringLiteral("NotificationMqttClient >> Unsubscribed from ") + topic, {}, AppLogLevel::verbose);
}

void NotificationMqttClient::_onSubscribeFail(const QString &topic)
{
    _guarded([&] {
        _logger->log(QStringLiteral("NotificationMqttClient >> Subscribe Failed ") + topic, {}, AppLogLevel::error);
        // A refused topic from _topics is only logged; it stays remembered and is asked for again
        // on the next connection.
        if (!_fixedTopics.contains(topic) || !_connection)
            return;
        // Without this topic alarms would stop while the client reports
        // itself connected: drop the connection, and subscribe again on the
        // next one after the usual wait.
        _nextLoopDelay = _retryDelay;
        // The wait is set before this call because the disconnected signal starts the loop that
        // takes it.
        _connection->disconnect();
    });
}

// With "a" remembered, subscribing "a" and "b" leaves "a", "a", "b" in _topics and asks the broker
// for "b" only. Invalid filters are logged and not remembered, so they cannot return on a later
// connection.
void NotificationMqttClient::subscribe(const QStringList &topics)
{
    QStringList valid;
    valid.reserve(topics.size());
    for (const QString &topic : topics) {
        if (MqttConnection::isValidTopicFilter(topic)) {
            valid << topic;
        } else {
            QString shown = topic;
            // Makes a null character visible in the log.
            shown.replace(QChar(u'\0'), QStringLiteral("\\0"));
            _logger->log(QStringLiteral("NotificationMqttClient >> Refused to subscribe an invalid topic: {topic}"),
                         {shown}, AppLogLevel::error);
        }
    }
    // Selected before anything is added: a new topic given twice is selected twice.
    QStringList selection;
    for (const QString &topic : std::as_const(valid)) {
        if (!_topics.contains(topic))
            selection << topic;
    }
    _topics << valid;
    // Without a connection, remembering is enough, as _onConnected sends the whole list.
    if (selection.isEmpty() || !_connection || _connection->state() != MqttConnection::State::connected)
        return;
    QStringList toSend;
    for (const QString &topic : std::as_const(selection)) {
        if (!_connection->isSubscribedOrSubscribing(topic))
            toSend << topic;
    }
    if (!toSend.isEmpty())
        _connection->subscribe(toSend);
}

// With "a" remembered twice, the first call only removes a copy and the second one tells the
// broker. While not connected nothing is sent; the next connection simply no longer asks for the
// topic.
void NotificationMqttClient::unsubscribe(const QStringList &topics)
{
    QStringList toSend;
    for (const QString &topic : topics) {
        _topics.removeOne(topic);
        if (_topics.contains(topic))
            continue; // another owner still wants it
        if (MqttConnection::isValidTopicFilter(topic))
            toSend << topic;
    }
    if (!toSend.isEmpty() && _connection && _connection->state() == MqttConnection::State::connected)
        _connection->unsubscribe(toSend);
}

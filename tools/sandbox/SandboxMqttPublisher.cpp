/*
 * Runs a libmosquitto client on the Qt event loop, with socket notifiers and timers calling the
 * library's loop functions in place of a thread of its own. The results of those calls go to
 * afterLoop, which keeps the notifiers on the current descriptor and arms the reconnect timer once
 * the connection is gone. Messages are sent directly while connected and otherwise wait in
 * _pending until onConnect flushes them. Nothing here locks, so the object must be used from one
 * thread.
 */
#include "SandboxMqttPublisher.h"

#include <QRandomGenerator>
#include <QSocketNotifier>

#include <mosquitto.h>

namespace {

SandboxMqttPublisher *self(void *obj)
{
    return static_cast<SandboxMqttPublisher *>(obj);
}

} // namespace

SandboxMqttPublisher::SandboxMqttPublisher(QObject *parent)
    : QObject(parent)
{
    // The library must be initialized before its other functions are called. A static local does
    // this once, however many publishers are created.
    static const bool libraryReady = [] {
        mosquitto_lib_init();
        return true;
    }();
    Q_UNUSED(libraryReady);
    // Keep-alive pings and retries of unacknowledged packets.
    _miscTimer.setInterval(500);
    connect(&_miscTimer, &QTimer::timeout, this, [this] {
        if (_mosq)
            afterLoop(mosquitto_loop_misc(_mosq));
    });
    _reconnectTimer.setSingleShot(true);
    _reconnectTimer.setInterval(1000);
    connect(&_reconnectTimer, &QTimer::timeout, this, [this] {
        if (!_mosq)
            return;
        const int rc = mosquitto_reconnect_async(_mosq);
        // A new attempt has a new socket, so the notifiers must be made again. The timer is
        // single-shot, so a failed attempt has to arm it for the next try.
        if (rc == MOSQ_ERR_SUCCESS)
            attachSocket();
        else
            scheduleReconnect();
    });
}

SandboxMqttPublisher::~SandboxMqttPublisher()
{
    stop();
}

bool SandboxMqttPublisher::start(const QString &host, quint16 port, QString *error)
{
    stop();
    // A broker drops a client when another connects with the same id, so two running sandboxes
    // need different ones.
    const QByteArray clientId =
        "korimba-sandbox-" + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    _mosq = mosquitto_new(clientId.constData(), true, this);
    if (!_mosq) {
        if (error)
            *error = QStringLiteral("cannot create an MQTT client");
        return false;
    }
    mosquitto_int_option(_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_connect_v5_callback_set(_mosq, &SandboxMqttPublisher::onConnect);
    mosquitto_disconnect_v5_callback_set(_mosq, &SandboxMqttPublisher::onDisconnect);
    // This only begins to connect, so a true result from start does not mean that messages flow
    // yet; onConnect reports that. The 30 is the keep-alive in seconds.
    const int rc = mosquitto_connect_bind_async(_mosq, host.toUtf8().constData(), port, 30, nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
        if (error)
            *error = QStringLiteral("cannot connect to the broker at %1:%2: %3")
                         .arg(host)
                         .arg(port)
                         .arg(QString::fromUtf8(mosquitto_strerror(rc)));
        stop();
        return false;
    }
    attachSocket();
    _miscTimer.start();
    return true;
}

void SandboxMqttPublisher::stop()
{
    _miscTimer.stop();
    _reconnectTimer.stop();
    // The notifiers go before the client is destroyed, because their slots pass _mosq to the
    // library unchecked. _pending is left as it is, so waiting messages go out after a later
    // start.
    detachSocket();
    if (_mosq) {
        if (_connected)
            mosquitto_disconnect_v5(_mosq, 0, nullptr);
        mosquitto_destroy(_mosq);
        _mosq = nullptr;
    }
    _connected = false;
}

void SandboxMqttPublisher::publish(const QString &topic, const QByteArray &payload)
{
    if (_connected)
        send(topic, payload);
    else
        _pending.append({topic, payload});
}

void SandboxMqttPublisher::send(const QString &topic, const QByteArray &payload)
{
    const int rc = mosquitto_publish_v5(_mosq, nullptr, topic.toUtf8().constData(), int(payload.size()),
                                        payload.constData(), 1, false, nullptr);
    if (rc != MOSQ_ERR_SUCCESS) {
        // Lost the connection in between: keep the message for the next one.
        _pending.append({topic, payload});
        return;
    }
    // Part of the packet may still wait in the library; afterLoop then enables the write notifier.
    afterLoop(MOSQ_ERR_SUCCESS);
}

void SandboxMqttPublisher::flush()
{
    // send appends to _pending when it fails, so the loop walks a list moved out beforehand and
    // not one that grows under it.
    const auto pending = std::exchange(_pending, {});
    for (const auto &[topic, payload] : pending)
        send(topic, payload);
}

void SandboxMqttPublisher::attachSocket()
{
    detachSocket();
    const int fd = _mosq ? mosquitto_socket(_mosq) : -1;
    if (fd < 0)
        return;
    _readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(_readNotifier, &QSocketNotifier::activated, this, [this] { afterLoop(mosquitto_loop_read(_mosq, 1)); });
    _writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    connect(_writeNotifier, &QSocketNotifier::activated, this, [this] { afterLoop(mosquitto_loop_write(_mosq, 1)); });
    // The two functions call each other, but the notifiers now match the descriptor, so afterLoop
    // does not attach again.
    afterLoop(MOSQ_ERR_SUCCESS);
}

void SandboxMqttPublisher::detachSocket()
{
    // Also called from the notifiers' own signals: retire them, delete later.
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

void SandboxMqttPublisher::afterLoop(int rc)
{
    if (!_mosq)
        return;
    const int fd = mosquitto_socket(_mosq);
    if (fd < 0) {
        // The library closed the socket; never leave a notifier on a dead descriptor.
        detachSocket();
        if (_connected || rc != MOSQ_ERR_SUCCESS) {
            _connected = false;
            scheduleReconnect();
        }
        return;
    }
    if (!_readNotifier || _readNotifier->socket() != fd)
        attachSocket();
    // An idle socket is nearly always writable, so a notifier left enabled would fire without
    // pause.
    if (_writeNotifier)
        _writeNotifier->setEnabled(mosquitto_want_write(_mosq));
}

void SandboxMqttPublisher::scheduleReconnect()
{
    // start() on a running timer begins its interval anew. _miscTimer can report a failure every
    // 500 ms, so without this test the 1000 ms would never run out.
    if (_mosq && !_reconnectTimer.isActive())
        _reconnectTimer.start();
}

void SandboxMqttPublisher::onConnect(mosquitto *, void *obj, int rc, int, const mqtt5__property *)
{
    auto *p = self(obj);
    p->_connected = rc == 0;
    if (!p->_connected)
        return;
    // _connected is already true here, so a slot that publishes on this signal sends at once,
    // ahead of the messages that waited.
    emit p->connected();
    p->flush();
}

void SandboxMqttPublisher::onDisconnect(mosquitto *, void *obj, int, const mqtt5__property *)
{
    auto *p = self(obj);
    p->_connected = false;
    p->scheduleReconnect();
}

/*
 * Plays the server side of MQTT 5 over loopback TCP. Incoming bytes gather in one buffer per
 * socket, onReadyRead cuts whole packets out of it, and handlePacket parses one packet and writes
 * the reply; false from handlePacket closes the connection. The small readers advance a position
 * owned by the caller and report failure instead of reading past the end. The scripted codes,
 * refused filters and cut delay are looked up as packets arrive, so they have to be set before the
 * client sends the packet they are meant for.
 */
#include "ScriptedMqttBroker.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace testsupport {

namespace {

// Reads MQTT's variable byte integer at pos; false when incomplete or malformed.
bool readVarInt(const QByteArray &data, qsizetype &pos, quint32 &value)
{
    value = 0;
    for (int shift = 0; shift < 28; shift += 7) {
        if (pos >= data.size())
            return false;
        const auto byte = quint8(data.at(pos++));
        // Seven bits a byte, lowest group first, the top bit saying that another byte follows:
        // 0xC1 0x02 gives 65 + (2 << 7) = 321.
        value |= quint32(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

// Big-endian, as MQTT sends its integers; pos stays put on failure.
std::optional<quint16> readU16(const QByteArray &data, qsizetype &pos)
{
    if (pos + 2 > data.size())
        return std::nullopt;
    const quint16 v = quint16((quint8(data.at(pos)) << 8) | quint8(data.at(pos + 1)));
    pos += 2;
    return v;
}

// On failure pos may already be past the length prefix, so callers give up the whole packet
// instead of trying again.
std::optional<QByteArray> readBinary(const QByteArray &data, qsizetype &pos)
{
    const auto length = readU16(data, pos);
    if (!length || pos + *length > data.size())
        return std::nullopt;
    QByteArray out = data.mid(pos, *length);
    pos += *length;
    return out;
}

bool skipProperties(const QByteArray &data, qsizetype &pos)
{
    // An empty property list still takes one length byte of 0, so the step is needed even when a
    // client sends no properties.
    quint32 length = 0;
    if (!readVarInt(data, pos, length) || pos + qsizetype(length) > data.size())
        return false;
    pos += length;
    return true;
}

QByteArray packet(quint8 header, const QByteArray &body)
{
    QByteArray out(1, char(header));
    quint32 length = quint32(body.size());
    // The loop runs at least once, so an empty body gets its length byte 0; a body of 200 bytes
    // gets 0xC8 0x01.
    do {
        quint8 byte = length & 0x7f;
        length >>= 7;
        if (length)
            byte |= 0x80;
        out.append(char(byte));
    } while (length);
    return out + body;
}

} // namespace

ScriptedMqttBroker::ScriptedMqttBroker(QObject *parent)
    : QObject(parent)
{
    connect(&_server, &QTcpServer::newConnection, this, &ScriptedMqttBroker::onNewConnection);
}

ScriptedMqttBroker::~ScriptedMqttBroker() = default;

bool ScriptedMqttBroker::listen()
{
    _clock.start();
    return _server.listen(QHostAddress::LocalHost);
}

bool ScriptedMqttBroker::waitForConnects(int count, int timeoutMs) const
{
    // Runs the event loop while waiting, so a broker in the same thread can go on answering.
    return QTest::qWaitFor([&] { return _connects.size() >= count; }, timeoutMs);
}

void ScriptedMqttBroker::onNewConnection()
{
    while (QTcpSocket *socket = _server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // The key is a raw pointer: a stale entry could hand its leftover bytes to a later
            // socket at the same address.
            _buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void ScriptedMqttBroker::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = _buffers[socket];
    buffer += socket->readAll();
    // One read may bring several packets or part of one; an incomplete packet stays in the buffer
    // for the next readyRead.
    for (;;) {
        qsizetype pos = 1;
        quint32 length = 0;
        if (buffer.size() < 2 || !readVarInt(buffer, pos, length) || pos + qsizetype(length) > buffer.size())
            return;
        const auto header = quint8(buffer.at(0));
        const QByteArray body = buffer.mid(pos, length);
        buffer.remove(0, pos + length);
        if (!handlePacket(socket, header, body)) {
            // Bytes still queued, such as a refusing CONNACK, are sent before the close. The loop
            // must end here, as the disconnected handler removes the buffer it refers to.
            socket->disconnectFromHost();
            return;
        }
    }
}

bool ScriptedMqttBroker::handlePacket(QTcpSocket *socket, quint8 header, const QByteArray &body)
{
    qsizetype pos = 0;
    switch (header >> 4) {
    case 1: { // CONNECT
        const auto protocol = readBinary(body, pos);
        // The four bytes are the protocol level, the flags and the two of the keep alive.
        if (!protocol || pos + 4 > body.size())
            return false;
        ++pos; // protocol level
        const auto flags = quint8(body.at(pos++));
        const auto keepAlive = readU16(body, pos);
        if (!keepAlive || !skipProperties(body, pos))
            return false;
        Connect c;
        const auto clientId = readBinary(body, pos);
        if (!clientId)
            return false;
        c.clientId = QString::fromUtf8(*clientId);
        if (flags & 0x04) { // will: properties, topic, payload
            if (!skipProperties(body, pos) || !readBinary(body, pos) || !readBinary(body, pos))
                return false;
        }
        // The payload order is fixed: client id, will, user name, password. The password comes
        // last and is left unread; only its flag is kept.
        if (flags & 0x80) {
            const auto username = readBinary(body, pos);
            if (!username)
                return false;
            c.username = QString::fromUtf8(*username);
        }
        c.hasPassword = flags & 0x40;
        c.keepAlive = *keepAlive;
        c.cleanStart = flags & 0x02;
        // Taken once the fields have parsed, so a malformed CONNECT uses up no scripted code.
        c.reasonCode = _codes.isEmpty() ? 0 : _codes.takeFirst();
        c.atMs = _clock.elapsed();
        _connects.append(c);
        // The body is the acknowledge flags (no session present), the reason code and an empty
        // property list.
        socket->write(packet(0x20, QByteArray("\x00", 1) + char(c.reasonCode) + QByteArray("\x00", 1)));
        socket->flush();
        if (c.reasonCode < 0x80 && _cutAfterMs) {
            // The client may leave before the timer fires, and its socket is then deleted; the
            // guarded pointer turns null.
            QPointer<QTcpSocket> cut(socket);
            QTimer::singleShot(*_cutAfterMs, this, [cut] {
                if (cut)
                    cut->abort();
            });
        }
        // Codes from 0x80 up are refusals, after which an MQTT server closes the connection.
        return c.reasonCode < 0x80;
    }
    case 8: { // SUBSCRIBE
        const auto packetId = readU16(body, pos);
        if (!packetId || !skipProperties(body, pos))
            return false;
        QByteArray reply;
        // The client matches the reply by its packet id; after the empty property list comes one
        // reason code per filter, in the order of the request.
        reply.append(char(*packetId >> 8)).append(char(*packetId & 0xff)).append('\0');
        while (pos < body.size()) {
            const auto topic = readBinary(body, pos);
            if (!topic || pos >= body.size())
                return false;
            ++pos; // options
            const QString filter = QString::fromUtf8(*topic);
            _subscribed << filter;
            reply.append(_refused.contains(filter) ? '\x87' : '\x01');
        }
        socket->write(packet(0x90, reply));
        return true;
    }
    case 10: { // UNSUBSCRIBE
        const auto packetId = readU16(body, pos);
        if (!packetId || !skipProperties(body, pos))
            return false;
        QByteArray reply;
        reply.append(char(*packetId >> 8)).append(char(*packetId & 0xff)).append('\0');
        // Unlike in SUBSCRIBE, no options byte follows a filter.
        while (pos < body.size()) {
            if (!readBinary(body, pos))
                return false;
            reply.append('\0');
        }
        socket->write(packet(0xb0, reply));
        return true;
    }
    case 12: // PINGREQ
        socket->write(packet(0xd0, {}));
        return true;
    case 14: // DISCONNECT
        return false;
    // Other types, such as PUBLISH, are dropped without an acknowledgement and the connection
    // stays open.
    default:
        return true;
    }
}

} // namespace testsupport

#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <optional>

class QTcpSocket;

namespace testsupport {

// Just enough of an MQTT 5 broker on loopback to answer each CONNECT with a
// CONNACK of a chosen reason code (mosquitto cannot be made to answer 0x86).
// Accepted connections get SUBACKs (granting QoS 1 unless a topic is to be
// refused), UNSUBACKs and PINGRESPs;
// nothing is ever published.
class ScriptedMqttBroker : public QObject
{
    Q_OBJECT

public:
    struct Connect
    {
        QString clientId;
        std::optional<QString> username;
        bool hasPassword = false;
        int keepAlive = 0;
        bool cleanStart = false;
        int reasonCode = 0;
        // Milliseconds since listen().
        qint64 atMs = 0;
    };

    explicit ScriptedMqttBroker(QObject *parent = nullptr);
    ~ScriptedMqttBroker() override;

    bool listen();
    quint16 port() const { return _server.serverPort(); }

    // Reason codes for the coming CONNECTs in order; after them, 0x00.
    void setConnackCodes(QList<int> codes) { _codes = std::move(codes); }

    // SUBSCRIBE entries for these filters are answered 0x87 (not authorized).
    void setRefusedTopics(QStringList topics) { _refused = std::move(topics); }

    // Each accepted connection's socket is cut this long after its CONNACK,
    // without a DISCONNECT, as a network drop would; none: kept.
    void setCutAfterConnack(std::optional<int> ms) { _cutAfterMs = ms; }

    const QList<Connect> &connects() const { return _connects; }
    bool waitForConnects(int count, int timeoutMs = 5000) const;
    // Topic filters of every SUBSCRIBE received, in order.
    const QStringList &subscribedTopics() const { return _subscribed; }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    bool handlePacket(QTcpSocket *socket, quint8 header, const QByteArray &body);

    QTcpServer _server;
    QElapsedTimer _clock;
    QList<int> _codes;
    QList<Connect> _connects;
    QStringList _subscribed;
    QStringList _refused;
    std::optional<int> _cutAfterMs;
    QHash<QTcpSocket *, QByteArray> _buffers;
};

} // namespace testsupport

#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

struct mosquitto;
struct mqtt5__property;

class QSocketNotifier;

// Publishes what the sandbox's back end sends over MQTT (notifications, forced
// logouts, subscription changes). MQTT 5 over libmosquitto, driven from the Qt event
// loop; messages published while not connected wait and go out on connection.
class SandboxMqttPublisher : public QObject
{
    Q_OBJECT

public:
    explicit SandboxMqttPublisher(QObject *parent = nullptr);
    ~SandboxMqttPublisher() override;

    // Starts connecting, and reconnects after every loss until stop().
    bool start(const QString &host, quint16 port, QString *error);
    void stop();

    bool isConnected() const { return _connected; }
    // QoS 1, not retained.
    void publish(const QString &topic, const QByteArray &payload);

signals:
    void connected();

private:
    static void onConnect(mosquitto *, void *self, int rc, int flags, const mqtt5__property *);
    static void onDisconnect(mosquitto *, void *self, int rc, const mqtt5__property *);

    void send(const QString &topic, const QByteArray &payload);
    void flush();
    void attachSocket();
    void detachSocket();
    void afterLoop(int rc);
    void scheduleReconnect();

    mosquitto *_mosq = nullptr;
    QSocketNotifier *_readNotifier = nullptr;
    QSocketNotifier *_writeNotifier = nullptr;
    QTimer _miscTimer;
    QTimer _reconnectTimer;
    bool _connected = false;
    QList<QPair<QString, QByteArray>> _pending;
};

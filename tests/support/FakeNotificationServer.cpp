#include "support/FakeNotificationServer.h"

#include <QDBusConnectionInterface>

namespace testsupport {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

FakeNotificationServer::FakeNotificationServer()
{
    static int made = 0;
    _connectionName = QStringLiteral("korimba-fake-notification-server-%1").arg(++made);
}

FakeNotificationServer::~FakeNotificationServer()
{
    if (_registered) {
        QDBusConnection bus(_connectionName);
        bus.unregisterObject(path);
        bus.unregisterService(service);
    }
    QDBusConnection::disconnectFromBus(_connectionName);
}

QString FakeNotificationServer::registerOnSessionBus()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return QStringLiteral("no D-Bus session bus");
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, _connectionName);
    if (!bus.isConnected())
        return QStringLiteral("cannot connect to the D-Bus session bus");
    if (!bus.registerService(service))
        return QStringLiteral("another notification server owns %1 on this bus").arg(service);
    if (!bus.registerObject(path, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals))
        return QStringLiteral("cannot export the fake notification server");
    _registered = true;
    return {};
}

uint FakeNotificationServer::Notify(const QString &appName, uint replacesId, const QString &, const QString &summary,
                                    const QString &body, const QStringList &actions, const QVariantMap &, int)
{
    const uint id = replacesId != 0 ? replacesId : _nextId++;
    notified.append(Notification{appName, replacesId, summary, body, actions, id});
    return id;
}

void FakeNotificationServer::CloseNotification(uint id)
{
    closed.append(id);
    emit NotificationClosed(id, 3);
}

QString FakeNotificationServer::GetServerInformation(QString &vendor, QString &version, QString &specVersion) const
{
    vendor = QStringLiteral("Korimba tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake");
}

} // namespace testsupport

/*
 * Runs a private D-Bus daemon and answers notification calls on it, with one connection for the
 * serving side and another for the client side. start() must succeed before clientBus() is of use;
 * after that, release() and serveAgain() give up and retake the service name while the daemon and
 * both connections stay up. Calls arriving over the bus land in the public slots, which record
 * them for the test.
 */
#include "support/FakeNotificationServer.h"

#include <QDBusConnectionInterface>
#include <QTimer>

namespace testsupport {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

FakeNotificationServer::FakeNotificationServer()
{
    static int made = 0;
    ++made;
    // Qt keeps bus connections by name for the whole process, so the counter gives each instance
    // its own pair: the first gets the suffix 1, the second 2.
    _connectionName = QStringLiteral("korimba-fake-notification-server-%1").arg(made);
    _clientConnectionName = QStringLiteral("korimba-fake-notification-client-%1").arg(made);
}

FakeNotificationServer::~FakeNotificationServer()
{
    // Must come before the disconnects, since it looks the serving connection up by name.
    release();
    QDBusConnection::disconnectFromBus(_clientConnectionName);
    QDBusConnection::disconnectFromBus(_connectionName);
    if (_daemon.state() != QProcess::NotRunning) {
        _daemon.terminate();
        if (!_daemon.waitForFinished(2000))
            _daemon.kill();
        // Gives a killed daemon up to a second to end; returns at once when it already has.
        _daemon.waitForFinished(1000);
    }
}

void FakeNotificationServer::release()
{
    // Makes a repeated call harmless, such as the destructor's after a test has released the name
    // itself.
    if (!_registered)
        return;
    _registered = false;
    // As a real server that quits: the next one numbers its toasts anew.
    _nextId = 1;
    QDBusConnection bus(_connectionName);
    bus.unregisterObject(path);
    bus.unregisterService(service);
}

bool FakeNotificationServer::serveAgain()
{
    if (_registered)
        return true;
    QDBusConnection bus(_connectionName);
    _registered = bus.registerService(service) &&
                  bus.registerObject(path, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    return _registered;
}

QDBusConnection FakeNotificationServer::clientBus() const
{
    return QDBusConnection(_clientConnectionName);
}

QString FakeNotificationServer::start()
{
    _daemon.setProgram(QStringLiteral("dbus-daemon"));
    // Without forking, the daemon stays the child that _daemon can terminate. It prints its
    // address on standard output, and the separate channels keep error text out of it.
    _daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    _daemon.setProcessChannelMode(QProcess::SeparateChannels);
    _daemon.start(QIODevice::ReadOnly);
    if (!_daemon.waitForStarted(3000))
        return QStringLiteral("cannot start dbus-daemon");
    QByteArray address;
    // The address may come in pieces, so reading goes on until the line ends or 3 seconds pass
    // with no new output.
    while (!address.contains('\n') && _daemon.waitForReadyRead(3000))
        address += _daemon.readAllStandardOutput();
    address = address.trimmed();
    if (address.isEmpty())
        return QStringLiteral("dbus-daemon told no address");
    _address = QString::fromUtf8(address);
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), _connectionName);
    const QDBusConnection client = QDBusConnection::connectToBus(QString::fromUtf8(address), _clientConnectionName);
    if (!bus.isConnected() || !client.isConnected())
        return QStringLiteral("cannot connect to the private bus");
    if (!bus.registerService(service))
        return QStringLiteral("another notification server owns %1 on this bus").arg(service);
    if (!bus.registerObject(path, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals))
        return QStringLiteral("cannot export the fake notification server");
    _registered = true;
    return {};
}

uint FakeNotificationServer::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                                    const QString &summary, const QString &body, const QStringList &actions,
                                    const QVariantMap &hints, int expireTimeout)
{
    // A replacing call keeps the id it names and uses up no new one: calls with replacesId 0, 1, 0
    // on a fresh server get 1, 1, 2. The id is fixed on arrival, even when the answer is delayed.
    const uint id = replacesId != 0 ? replacesId : _nextId++;
    const Notification shown{appName, replacesId, summary, body, actions, hints, id, appIcon, expireTimeout};
    if (notifyAnswerDelayMs <= 0) {
        notified.append(shown);
        return id;
    }
    setDelayedReply(true);
    // The call's message and connection are only available while the slot runs, so the timer
    // captures copies. With this object as context, the timer does not fire once the server is
    // destroyed.
    QTimer::singleShot(notifyAnswerDelayMs, this, [this, shown, call = message(), bus = connection()] {
        notified.append(shown);
        bus.send(call.createReply(shown.id));
    });
    // Not sent to the caller, because the reply was marked as delayed.
    return 0;
}

void FakeNotificationServer::CloseNotification(uint id)
{
    closed.append(id);
    // The signal goes out for any id, including one that was never shown.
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

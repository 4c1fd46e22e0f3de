#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace testsupport {

// A freedesktop notification server (org.freedesktop.Notifications) on a
// private session bus of its own (a dbus-daemon it starts, so tests running
// side by side never meet): records what it is asked and emits the signals a
// real server sends when the user clicks or a toast closes.
class FakeNotificationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notification
    {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        // The id the server answered.
        uint id = 0;
        QString appIcon;
        // As asked: -1 the server's default, 0 never.
        int expireTimeout = -1;
    };

    FakeNotificationServer();
    ~FakeNotificationServer() override;

    // Starts the bus and takes the service name on it; an empty text when
    // it did, else why not.
    QString start();
    // Gives the service name up, as a server that quits (its ids start anew).
    void release();
    // Takes it again, as a server that starts again; false when it cannot.
    bool serveAgain();
    // A connection of the program's side to that bus.
    QDBusConnection clientBus() const;
    // The bus's address, for a program started as a process of its own.
    QString address() const { return _address; }

    // As when the user clicks the toast.
    void click(uint id) { emit ActionInvoked(id, QStringLiteral("default")); }

    QList<Notification> notified;
    QList<uint> closed;
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("body-markup")};
    // Above 0, each Notify is answered only this long after it came (the
    // toast is recorded when the answer goes), as a server that stalls.
    int notifyAnswerDelayMs = 0;

public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities() const { return capabilities; }
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion) const;

signals:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QString _connectionName;
    QString _clientConnectionName;
    QString _address;
    QProcess _daemon;
    uint _nextId = 1;
    bool _registered = false;
};

} // namespace testsupport

// Skips a test whose private bus cannot be started here (CI sets
// KORIMBA_REQUIRE_SESSION_BUS=1 so that fails instead).
#define KORIMBA_SKIP_WITHOUT_NOTIFICATION_BUS(server)                                     \
    do {                                                                                  \
        const QString why = (server).start();                              \
        if (!why.isEmpty()) {                                                             \
            if (qEnvironmentVariableIntValue("KORIMBA_REQUIRE_SESSION_BUS") == 1)         \
                FAIL() << why.toStdString();                                              \
            GTEST_SKIP() << why.toStdString();                                            \
        }                                                                                 \
    } while (false)

#pragma once

#include "core/Completer.h"
#include "platform/LocalNotificationDetails.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

// The desktop's system notifications: a client of the freedesktop
// notification server (org.freedesktop.Notifications) on a D-Bus bus.
// Toasts are named by the program's own ids; the server's ids are kept here,
// so showing an id again replaces its toast and a tap reports the payload
// the toast was shown with. Calls on the same id run one after the other,
// so a withdrawal never overtakes the show it withdraws. Failed calls are
// logged; nothing is retried. While no server owns the name on the bus,
// shows fail at once, logged once, without a call each: until a server takes
// the name, or every missingServerRetryMs one show asks again. The server's ids of the toasts on the desk are
// kept in the store (ShownToastStorage) until they are withdrawn or closed:
// the next run withdraws what a run that ended without it left.
class FreedesktopNotifications : public QObject
{
    Q_OBJECT

public:
    using TapHandler = std::function<void(std::optional<QString> payload)>;

    static const QString serviceName;
    static const QString objectPath;
    static const QString interfaceName;
    // Every call waits at most this long for the server.
    static constexpr int callTimeoutMs = 2000;
    // How long a toast's show still takes an answer that came too late: a
    // stalled server puts the toast on the desk when it wakes, and only its
    // answer makes that toast withdrawable.
    static constexpr int lateAnswerTimeoutMs = 10 * 60 * 1000;
    // While no server is on the bus, how often a show still asks.
    static constexpr int missingServerRetryMs = 5000;

    explicit FreedesktopNotifications(QDBusConnection bus, QObject *parent = nullptr);

    // Follows the server's signals and asks it what it can do; false when no
    // server answers. Later calls go to the server either way. Withdraws the
    // toasts an earlier run left with this same server. Every toast
    // names `desktopEntry` (an id without ".desktop"), by which the server
    // finds the program's icon and name, as its icon and its "desktop-entry"
    // hint; several servers keep a toast's actions, or show it on a locked
    // screen, only for a program with an entry.
    QCoro::Task<bool> initialize(QString appName, QString desktopEntry, TapHandler onTap);
    // The details' urgency and category go to the server as its hints; a
    // resident toast asks for no expiry and the "resident" hint. False when
    // the server did not take the toast.
    QCoro::Task<bool> show(int id, QString title, QString text, QString payload,
                           LocalNotificationDetails details = {});
    QCoro::Task<void> cancel(int id);
    // Every toast shown through this object, all asked at once: a server that
    // does not answer costs one call's wait, not one for each toast.
    QCoro::Task<void> cancelAll();

private slots:
    void _onActionInvoked(uint serverId, const QString &actionKey);
    void _onNotificationClosed(uint serverId, uint reason);
    void _onServerOwnerChanged(const QString &oldOwner, const QString &newOwner);

private:
    struct Toast
    {
        uint serverId = 0;
        QString payload;
        // The server's unique name on the bus: its ids mean nothing to
        // a server that took the name after it.
        QString owner;
    };

    // Waits for the calls on `id` queued before this one; the returned
    // completer must be completed when this call is done.
    QCoro::Task<std::shared_ptr<Completer<bool>>> _enqueue(int id);
    void _finish(int id, const std::shared_ptr<Completer<bool>> &done);
    void _logFailure(const QString &operation, const QString &error) const;
    // Notes an answer that says no server owns the name (logged only when
    // it was there before); false for every other answer.
    bool _noteServerMissing(const QString &operation, const QDBusMessage &answer);
    std::optional<int> _idOf(uint serverId) const;
    // The server that sent `answer`: the bus's id and the server's unique
    // name on it, so neither a new session bus nor a restarted server is
    // taken for the one that showed a toast.
    QString _serverOf(const QDBusMessage &answer) const;
    void _withdrawLeftovers(const QString &server);
    // Closes a toast of the server's without waiting for its answer.
    void _closeUnwaited(uint serverId);
    // The answer to show number `show` of `id` that came after its limit.
    void _takeLateAnswer(int id, quint64 show, const QString &payload, const QDBusMessage &answer);
    // Completes `inTime` with false once the call's limit is over, unless it
    // is completed before.
    void _limitCall(const std::shared_ptr<Completer<bool>> &inTime);
    void _onCallLimit();

    QDBusConnection _bus;
    QString _busId;
    QString _appName;
    QString _desktopEntry;
    TapHandler _onTap;
    bool _signalsFollowed = false;
    // The server shows markup in bodies: outside text is escaped for it.
    bool _bodyMarkup = false;
    QHash<int, Toast> _toasts;
    QHash<int, std::shared_ptr<Completer<bool>>> _lastCall;
    // The newest show of each id still waiting for its answer, by number;
    // a withdrawal or a newer show takes the id out or over.
    QHash<int, quint64> _showing;
    quint64 _showCount = 0;
    // No server owned the name at the last call; since when it was asked.
    bool _serverMissing = false;
    QElapsedTimer _lastAsked;
    // The limits of the calls under way, in the order they end (all are
    // callTimeoutMs long): one timer for a burst's shows, not one each.
    struct CallLimit
    {
        qint64 dueMs = 0;
        std::weak_ptr<Completer<bool>> inTime;
    };
    std::deque<CallLimit> _callLimits;
    QElapsedTimer _sinceStart;
    QTimer _callLimitTimer;
};

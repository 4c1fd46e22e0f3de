#include "platform/FreedesktopNotifications.h"

#include "core/Logger.h"
#include "platform/ShownToastStorage.h"

#include <QCoroDBusPendingCall>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <algorithm>
#include <utility>
#include <vector>

const QString FreedesktopNotifications::serviceName = QStringLiteral("org.freedesktop.Notifications");
const QString FreedesktopNotifications::objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString FreedesktopNotifications::interfaceName = QStringLiteral("org.freedesktop.Notifications");

namespace {

// The action a server invokes when the toast itself is clicked.
const QString defaultAction = QStringLiteral("default");

QDBusMessage methodCall(const QString &method)
{
    return QDBusMessage::createMethodCall(FreedesktopNotifications::serviceName, FreedesktopNotifications::objectPath,
                                          FreedesktopNotifications::interfaceName, method);
}

// "urgency" is a byte on the wire.
QVariantMap hintsOf(const LocalNotificationDetails &details, const QString &desktopEntry)
{
    QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(uchar(details.urgency))}};
    if (!details.category.isEmpty())
        hints.insert(QStringLiteral("category"), details.category);
    if (!desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), desktopEntry);
    if (details.resident)
        hints.insert(QStringLiteral("resident"), true);
    return hints;
}

// 0 asks for no expiry, -1 for the server's default.
int expireTimeoutOf(const LocalNotificationDetails &details)
{
    return details.resident ? 0 : -1;
}

// No answer in time: the server may still hold the toast.
bool answered(const QDBusMessage &answer)
{
    if (answer.type() == QDBusMessage::ReplyMessage)
        return true;
    const QString error = answer.errorName();
    return answer.type() == QDBusMessage::ErrorMessage && error != QDBusError::errorString(QDBusError::NoReply)
           && error != QDBusError::errorString(QDBusError::Timeout);
}

} // namespace

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, QObject *parent)
    : QObject(parent), _bus(std::move(bus))
{
    auto *watcher = new QDBusServiceWatcher(serviceName, _bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &oldOwner, const QString &newOwner) {
                _onServerOwnerChanged(oldOwner, newOwner);
            });
    _sinceStart.start();
    _callLimitTimer.setSingleShot(true);
    connect(&_callLimitTimer, &QTimer::timeout, this, &FreedesktopNotifications::_onCallLimit);
}

QCoro::Task<bool> FreedesktopNotifications::initialize(QString appName, QString desktopEntry, TapHandler onTap)
{
    _appName = std::move(appName);
    _desktopEntry = std::move(desktopEntry);
    _onTap = std::move(onTap);
    if (!_bus.isConnected()) {
        _logFailure(QStringLiteral("Initialize"), QStringLiteral("no D-Bus session bus"));
        co_return false;
    }
    if (!_signalsFollowed) {
        // The service name makes the bus deliver only what the server's
        // owner sends: another client cannot fake a tap.
        _signalsFollowed =
            _bus.connect(serviceName, objectPath, interfaceName, QStringLiteral("ActionInvoked"), this,
                         SLOT(_onActionInvoked(uint, QString)))
            && _bus.connect(serviceName, objectPath, interfaceName, QStringLiteral("NotificationClosed"), this,
                            SLOT(_onNotificationClosed(uint, uint)));
    }
    QPointer<FreedesktopNotifications> self(this);
    const QDBusPendingCall busIdCall =
        _bus.asyncCall(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")),
                       callTimeoutMs);
    const QDBusMessage busId = co_await busIdCall;
    if (!self)
        co_return false;
    _busId = busId.arguments().value(0).toString();
    const QDBusPendingCall pending = _bus.asyncCall(methodCall(QStringLiteral("GetCapabilities")), callTimeoutMs);
    const QDBusMessage answer = co_await pending;
    if (!self)
        co_return false;
    if (answer.type() != QDBusMessage::ReplyMessage) {
        if (!_noteServerMissing(QStringLiteral("Initialize"), answer))
            _logFailure(QStringLiteral("Initialize"), answer.errorMessage());
        co_return false;
    }
    _serverMissing = false;
    const QStringList capabilities = answer.arguments().value(0).toStringList();
    _bodyMarkup = capabilities.contains(QStringLiteral("body-markup"));
    _withdrawLeftovers(_serverOf(answer));
    co_return _signalsFollowed;
}

QCoro::Task<bool> FreedesktopNotifications::show(int id, QString title, QString text, QString payload,
                                                LocalNotificationDetails details)
{
    QPointer<FreedesktopNotifications> self(this);
    // Before anything is awaited: a withdrawal from now on is after it.
    const quint64 show = ++_showCount;
    _showing.insert(id, show);
    auto done = co_await _enqueue(id);
    if (!self) {
        done->complete(true);
        co_return false;
    }
    // No server at the last call, and none has come since: a burst's
    // toasts fail at once instead of each asking the bus again.
    if (_serverMissing && _lastAsked.isValid() && _lastAsked.elapsed() < missingServerRetryMs) {
        if (_showing.value(id) == show)
            _showing.remove(id);
        _finish(id, done);
        co_return false;
    }
    _lastAsked.start();
    const uint replaces = _toasts.value(id).serverId;
    QDBusMessage call = methodCall(QStringLiteral("Notify"));
    // The icon is named as the entry names it: the installed theme icon.
    call << _appName << replaces << _desktopEntry << title << (_bodyMarkup ? text.toHtmlEscaped() : text)
         << QStringList{defaultAction, QString()} << hintsOf(details, _desktopEntry) << expireTimeoutOf(details);
    // Asked with room for a late answer but waited for only the call's
    // limit: a server that answers after it has still put the toast on the
    // desk, and the toast must stay withdrawable.
    auto *watcher = new QDBusPendingCallWatcher(_bus.asyncCall(call, lateAnswerTimeoutMs), this);
    auto inTime = std::make_shared<Completer<bool>>();
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [inTime] {
        if (!inTime->isCompleted())
            inTime->complete(true);
    });
    _limitCall(inTime);
    const bool answeredInTime = co_await inTime->future();
    if (!self) {
        done->complete(true);
        co_return false;
    }
    if (!answeredInTime && !watcher->isFinished()) {
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, id, show, payload] {
            watcher->deleteLater();
            _takeLateAnswer(id, show, payload, watcher->reply());
        });
        _logFailure(QStringLiteral("Notify"), QStringLiteral("no answer in time"));
        _finish(id, done);
        co_return false;
    }
    watcher->deleteLater();
    if (_showing.value(id) == show)
        _showing.remove(id);
    const QDBusMessage answer = watcher->reply();
    const bool shown = answer.type() == QDBusMessage::ReplyMessage;
    if (shown) {
        _serverMissing = false;
        const uint serverId = answer.arguments().value(0).toUInt();
        _toasts.insert(id, Toast{serverId, payload, answer.service()});
        if (replaces != 0 && replaces != serverId)
            ShownToastStorage().remove(replaces);
        ShownToastStorage().add(serverId, _serverOf(answer));
    } else if (!_noteServerMissing(QStringLiteral("Notify"), answer)) {
        _logFailure(QStringLiteral("Notify"), answer.errorMessage());
    }
    _finish(id, done);
    co_return shown;
}

void FreedesktopNotifications::_takeLateAnswer(int id, quint64 show, const QString &payload, const QDBusMessage &answer)
{
    const bool wanted = _showing.value(id) == show;
    if (wanted)
        _showing.remove(id);
    if (answer.type() != QDBusMessage::ReplyMessage)
        return;
    const uint serverId = answer.arguments().value(0).toUInt();
    // Withdrawn, shown again or closed since: the late toast goes at once.
    if (!wanted || _toasts.contains(id)) {
        _closeUnwaited(serverId);
        return;
    }
    Logger::instance().log(QStringLiteral("FreedesktopNotifications >> Notify answered late: {id}"),
                           {QString::number(serverId)}, AppLogLevel::warning);
    _toasts.insert(id, Toast{serverId, payload, answer.service()});
    ShownToastStorage().add(serverId, _serverOf(answer));
}

void FreedesktopNotifications::_limitCall(const std::shared_ptr<Completer<bool>> &inTime)
{
    _callLimits.push_back(CallLimit{_sinceStart.elapsed() + callTimeoutMs, inTime});
    if (!_callLimitTimer.isActive())
        _callLimitTimer.start(callTimeoutMs);
}

void FreedesktopNotifications::_onCallLimit()
{
    // Taken off before it is completed: what that resumes may add a limit.
    while (!_callLimits.empty() && _callLimits.front().dueMs <= _sinceStart.elapsed()) {
        const std::shared_ptr<Completer<bool>> inTime = _callLimits.front().inTime.lock();
        _callLimits.pop_front();
        if (inTime && !inTime->isCompleted())
            inTime->complete(false);
    }
    // Answered calls need no wake-up of their own.
    while (!_callLimits.empty()) {
        const std::shared_ptr<Completer<bool>> inTime = _callLimits.front().inTime.lock();
        if (inTime && !inTime->isCompleted())
            break;
        _callLimits.pop_front();
    }
    if (!_callLimits.empty())
        _callLimitTimer.start(int(std::max<qint64>(0, _callLimits.front().dueMs - _sinceStart.elapsed())));
}

QCoro::Task<void> FreedesktopNotifications::cancel(int id)
{
    QPointer<FreedesktopNotifications> self(this);
    // A show still waiting for its answer, in time or late, is withdrawn
    // when the answer comes.
    _showing.remove(id);
    auto done = co_await _enqueue(id);
    if (!self) {
        done->complete(true);
        co_return;
    }
    const auto toast = _toasts.constFind(id);
    if (toast == _toasts.cend()) {
        _finish(id, done);
        co_return;
    }
    const uint serverId = toast->serverId;
    _toasts.erase(toast);
    QDBusMessage call = methodCall(QStringLiteral("CloseNotification"));
    call << serverId;
    const QDBusPendingCall pending = _bus.asyncCall(call, callTimeoutMs);
    const QDBusMessage answer = co_await pending;
    if (!self) {
        done->complete(true);
        co_return;
    }
    if (answer.type() != QDBusMessage::ReplyMessage)
        _logFailure(QStringLiteral("CloseNotification"), answer.errorMessage());
    // Kept for the next run while the server may still show it.
    if (answered(answer))
        ShownToastStorage().remove(serverId);
    _finish(id, done);
}

QCoro::Task<void> FreedesktopNotifications::cancelAll()
{
    // Ids still being shown are withdrawn once their show is done.
    QList<int> ids = _toasts.keys();
    // Answers still to come, in time or late, close their toasts.
    _showing.clear();
    for (int id : _lastCall.keys()) {
        if (!ids.contains(id))
            ids.append(id);
    }
    std::vector<QCoro::Task<void>> cancels;
    cancels.reserve(std::size_t(ids.size()));
    for (int id : ids)
        cancels.push_back(cancel(id));
    // Each call guards itself; nothing of this object is touched after.
    for (QCoro::Task<void> &call : cancels)
        co_await call;
}

QCoro::Task<std::shared_ptr<Completer<bool>>> FreedesktopNotifications::_enqueue(int id)
{
    auto done = std::make_shared<Completer<bool>>();
    const std::shared_ptr<Completer<bool>> before = _lastCall.value(id);
    _lastCall.insert(id, done);
    if (before)
        co_await before->future();
    co_return done;
}

void FreedesktopNotifications::_finish(int id, const std::shared_ptr<Completer<bool>> &done)
{
    if (_lastCall.value(id) == done)
        _lastCall.remove(id);
    done->complete(true);
}

void FreedesktopNotifications::_logFailure(const QString &operation, const QString &error) const
{
    Logger::instance().log(QStringLiteral("FreedesktopNotifications >> {operation} failed: {error}"),
                           {operation, error}, AppLogLevel::error);
}

bool FreedesktopNotifications::_noteServerMissing(const QString &operation, const QDBusMessage &answer)
{
    const QString error = answer.errorName();
    if (error != QDBusError::errorString(QDBusError::ServiceUnknown) &&
        error != QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner") &&
        error != QDBusError::errorString(QDBusError::Disconnected))
        return false;
    if (!std::exchange(_serverMissing, true))
        _logFailure(operation, answer.errorMessage());
    _lastAsked.start();
    return true;
}

std::optional<int> FreedesktopNotifications::_idOf(uint serverId) const
{
    for (auto it = _toasts.cbegin(); it != _toasts.cend(); ++it) {
        if (it->serverId == serverId)
            return it.key();
    }
    return std::nullopt;
}

QString FreedesktopNotifications::_serverOf(const QDBusMessage &answer) const
{
    return _busId + QLatin1Char('/') + answer.service();
}

void FreedesktopNotifications::_withdrawLeftovers(const QString &server)
{
    const ShownToastStorage storage;
    for (const ShownToastStorage::Toast &toast : storage.toasts()) {
        // Shown by this run.
        if (toast.server == server && _idOf(toast.serverId))
            continue;
        // Another server's ids name other programs' toasts, or none; its
        // own toasts went with it. Not waited for: start-up goes on.
        if (toast.server == server)
            _closeUnwaited(toast.serverId);
        storage.remove(toast.serverId);
    }
}

void FreedesktopNotifications::_closeUnwaited(uint serverId)
{
    QDBusMessage call = methodCall(QStringLiteral("CloseNotification"));
    call << serverId;
    _bus.send(call);
}

void FreedesktopNotifications::_onActionInvoked(uint serverId, const QString &actionKey)
{
    // Servers share their ids among all clients: an id not shown here is
    // another program's toast.
    const std::optional<int> id = _idOf(serverId);
    if (!id || actionKey != defaultAction || !_onTap)
        return;
    const QString payload = _toasts.value(*id).payload;
    _onTap(payload.isEmpty() ? std::nullopt : std::optional<QString>(payload));
}

void FreedesktopNotifications::_onNotificationClosed(uint serverId, uint)
{
    // A closed toast is gone: showing its id again makes a new one.
    if (const std::optional<int> id = _idOf(serverId)) {
        _toasts.remove(*id);
        ShownToastStorage().remove(serverId);
    }
}

void FreedesktopNotifications::_onServerOwnerChanged(const QString &oldOwner, const QString &newOwner)
{
    // A server that starts after a failed call is asked at its next toast.
    if (!newOwner.isEmpty())
        _serverMissing = false;
    if (oldOwner.isEmpty())
        return;
    // The toasts went with the server that showed them; the next one numbers
    // its own from the start, so their ids would close, replace or report
    // taps of other toasts.
    const ShownToastStorage storage;
    for (auto it = _toasts.begin(); it != _toasts.end();) {
        if (it->owner == oldOwner) {
            storage.remove(it->serverId);
            it = _toasts.erase(it);
        } else {
            ++it;
        }
    }
}

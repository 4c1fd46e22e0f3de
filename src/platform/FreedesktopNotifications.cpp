#include "platform/FreedesktopNotifications.h"

#include "core/Logger.h"

#include <QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QPointer>
#include <QVariantMap>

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
    return hints;
}

} // namespace

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, QObject *parent)
    : QObject(parent), _bus(std::move(bus))
{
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
    const QDBusPendingCall pending = _bus.asyncCall(methodCall(QStringLiteral("GetCapabilities")), callTimeoutMs);
    const QDBusMessage answer = co_await pending;
    if (!self)
        co_return false;
    if (answer.type() != QDBusMessage::ReplyMessage) {
        _logFailure(QStringLiteral("Initialize"), answer.errorMessage());
        co_return false;
    }
    const QStringList capabilities = answer.arguments().value(0).toStringList();
    _bodyMarkup = capabilities.contains(QStringLiteral("body-markup"));
    co_return _signalsFollowed;
}

QCoro::Task<void> FreedesktopNotifications::show(int id, QString title, QString text, QString payload,
                                                LocalNotificationDetails details)
{
    QPointer<FreedesktopNotifications> self(this);
    auto done = co_await _enqueue(id);
    if (!self) {
        done->complete(true);
        co_return;
    }
    const uint replaces = _toasts.value(id).serverId;
    QDBusMessage call = methodCall(QStringLiteral("Notify"));
    // The icon is named as the entry names it: the installed theme icon.
    call << _appName << replaces << _desktopEntry << title << (_bodyMarkup ? text.toHtmlEscaped() : text)
         << QStringList{defaultAction, QString()} << hintsOf(details, _desktopEntry) << int(-1);
    const QDBusPendingCall pending = _bus.asyncCall(call, callTimeoutMs);
    const QDBusMessage answer = co_await pending;
    if (!self) {
        done->complete(true);
        co_return;
    }
    if (answer.type() == QDBusMessage::ReplyMessage) {
        _toasts.insert(id, Toast{answer.arguments().value(0).toUInt(), payload});
    } else {
        _logFailure(QStringLiteral("Notify"), answer.errorMessage());
    }
    _finish(id, done);
}

QCoro::Task<void> FreedesktopNotifications::cancel(int id)
{
    QPointer<FreedesktopNotifications> self(this);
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
    _finish(id, done);
}

QCoro::Task<void> FreedesktopNotifications::cancelAll()
{
    // Ids still being shown are withdrawn once their show is done.
    QList<int> ids = _toasts.keys();
    for (int id : _lastCall.keys()) {
        if (!ids.contains(id))
            ids.append(id);
    }
    QPointer<FreedesktopNotifications> self(this);
    for (int id : ids) {
        co_await cancel(id);
        if (!self)
            co_return;
    }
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

std::optional<int> FreedesktopNotifications::_idOf(uint serverId) const
{
    for (auto it = _toasts.cbegin(); it != _toasts.cend(); ++it) {
        if (it->serverId == serverId)
            return it.key();
    }
    return std::nullopt;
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
    if (const std::optional<int> id = _idOf(serverId))
        _toasts.remove(*id);
}

/*
 * Builds and takes down what one session needs for its notifications. A start brings up the core,
 * then the ringtone queue, then the notifier that rings on it, and last the holds on the user's
 * data; a stop drops the notifier before the rest. The core's streams are listened to once for the
 * life of the object, so their handlers also run during a start or between sessions and look at
 * _notifier and _sessionActive to pass on, keep or drop what comes. Start and stop share
 * _startCompletion, which makes a call that comes during a start wait for it.
 */
#include "pipeline/NotificationService.h"

#include "app/session/AuthenticationMgr.h"
#include "core/LocalizationInitializer.h"
#include "pipeline/ApiUpdateSubscriber.h"
#include "pipeline/LocalNotificationMgr.h"
#include "pipeline/RelevantLocationsMgr.h"
#include "pipeline/RingtoneVibrationMgrImpl.h"
#include "platform/DeviceInfoMgr.h"

#include <QPointer>
#include <utility>

NotificationService::NotificationService(AcquireSessionNotifications acquireSessionNotifications,
                                         AcquireSessionSubscriptions acquireSessionSubscriptions,
                                         AcquireRingtoneSounds acquireRingtoneSounds)
    : _acquireSessionNotifications(std::move(acquireSessionNotifications)),
      _acquireSessionSubscriptions(std::move(acquireSessionSubscriptions)),
      _acquireRingtoneSounds(std::move(acquireRingtoneSounds))
{
    _coreSubscriptions.add(_core.onNotification().listen(
        this, [this](const MyNotificationDto &notification) { _onNotificationReceived(notification); }));
    _coreSubscriptions.add(_core.onPublicAnnouncement().listen(
        this, [this](const PublicAnnouncementTopicData &announcement) { _onPublicAnnouncement(announcement); }));
    _coreSubscriptions.add(
        _core.onForcedLogout().listen(this, [this](const QString &payload) { _onForcedLogout(payload); }));
    _coreSubscriptions.add(
        _core.onDisconnectAlarm().listen(this, [this](const std::monostate &) { _onDisconnectAlarm(); }));
    _statusListener = _core.connectionStatus.addListener(this, [this] { _onConnectionStatusChanged(); });
}

NotificationService::~NotificationService()
{
    dispose();
}

QCoro::Task<void> NotificationService::startService()
{
    // The service can be destroyed while this coroutine is suspended, so self is tested after an
    // await before members are used again.
    QPointer<NotificationService> self(this);
    // The local copy keeps the completer alive for this waiter when the running start resets the
    // member.
    if (const auto starting = _startCompletion) {
        co_await starting->future();
        co_return;
    }
    // A second start would acquire the user's notifications twice and never
    // release one.
    if (_sessionActive)
        co_return;
    // Set before the first await, because messages that arrive while the core connects are kept
    // only when the session counts as active.
    _sessionActive = true;
    _alertsEnded = false;
    const auto completion = std::make_shared<Completer<bool>>();
    _startCompletion = completion;

    co_await _core.startService();
    // The local completer outlives the service here, so a waiting start or stop is still released
    // and does not hang.
    if (!self) {
        completion->complete(false);
        co_return;
    }

    // The notifier is constructed with this queue, so the queue has to exist and be initialised
    // first.
    _ringtoneVibrationMgr =
        std::make_unique<RingtoneVibrationMgrImpl>(RingtoneVibrationPlayers::platform(), _acquireRingtoneSounds);
    co_await _ringtoneVibrationMgr->init();
    if (!self) {
        completion->complete(false);
        co_return;
    }
    _notifier = std::make_unique<NotificationNotifierMgr>(*_ringtoneVibrationMgr, LocalNotificationMgr::instance());
    // The outage that held back the sync's answer failed the lists' own
    // reload too: they would show that error until the next reconnect.
    connect(_notifier.get(), &NotificationNotifierMgr::syncRecovered, this, [this] {
        if (_sessionNotifications && _sessionNotifications->reload)
            _sessionNotifications->reload();
    });
    // A logout that began during the start: what waited for the notifier
    // must not show on the way out.
    if (_alertsEnded)
        _notifier->endAlerts();
    // The broker's first answer (a failed connection, say) came while the
    // core started; the banner must not wait for the next one.
    if (std::exchange(_statusMissed, false))
        _onConnectionStatusChanged();
    // No await lies between making the notifier and this point, so what was kept goes out before
    // anything newer. The exchange empties the buffer first, which hands each entry over once.
    for (const auto &notification : std::exchange(_earlyNotifications, {}))
        _notifier->notify(notification);
    for (const auto &announcement : std::exchange(_earlyAnnouncements, {}))
        _notifier->notifyPublicAnnouncement(announcement);

    // Before the notifications: their locations join the subscribed ones.
    if (_acquireSessionSubscriptions)
        _releaseSessionSubscriptions = _acquireSessionSubscriptions();
    if (_acquireSessionNotifications) {
        _sessionNotifications = _acquireSessionNotifications();
        _sessionSubscriptions.add(_sessionNotifications->onNotificationRemoved.listen(
            this, [this](const QString &id) { _onNotificationRemoved(id); }));
        // Acceptance takes the same path as removal: the notifier cancels that id.
        _sessionSubscriptions.add(_sessionNotifications->onNotificationAccepted.listen(
            this, [this](const QString &id) { _onNotificationRemoved(id); }));
        _sessionSubscriptions.add(_sessionNotifications->onNotificationReminder.listen(
            this, [this](const ActiveNotificationItemModel &item) { _onNotificationReminder(item); }));
    }

    // Reset before completing, so that a waiter resumed by the completion does not find a finished
    // start and wait on it if it calls start or stop again.
    _startCompletion.reset();
    completion->complete(true);
}

QCoro::Task<void> NotificationService::stopService()
{
    QPointer<NotificationService> self(this);
    // Stopping halfway would find only part of the session built, and the start would then go on
    // to create the rest. Waiting lets everything be taken down in one go.
    if (const auto starting = _startCompletion) {
        co_await starting->future();
        if (!self)
            co_return;
    }
    if (!_sessionActive)
        co_return;
    // Cleared before the core stops: with no notifier and no active session, messages that still
    // arrive meanwhile are dropped and not kept for the next session. A second stop also returns
    // at the check above.
    _sessionActive = false;

    // Cleared and not disposed, since the next start adds its listeners to the same group.
    _sessionSubscriptions.clear();
    // Nothing it started may reach the queue once that is gone.
    _notifier.reset();
    // Leftovers of this session must not be replayed to the next one, whose start reads the same
    // flag and buffers.
    _statusMissed = false;
    _earlyNotifications.clear();
    _earlyAnnouncements.clear();
    co_await _core.stopService();
    if (!self)
        co_return;

    // The member is emptied before the release is called, so the hold is given back once even if
    // the release leads back here.
    if (auto held = std::exchange(_sessionNotifications, std::nullopt))
        held->release();
    if (auto release = std::exchange(_releaseSessionSubscriptions, nullptr))
        release();
    // The next session, maybe another user's, follows only its own locations.
    RelevantLocationsMgr::instance().clear();

    // Moved into a local first, so ringtoneVibrationMgr() already answers null while the queue
    // winds down. The rest touches no member and therefore needs no further test of self.
    if (auto queue = std::move(_ringtoneVibrationMgr)) {
        co_await queue->clearAll();
        co_await queue->dispose();
    }
}

void NotificationService::endAlerts()
{
    if (!_sessionActive)
        return;
    // Remembered even without a notifier: a start still under way reads it when it makes one. The
    // next start clears it.
    _alertsEnded = true;
    if (_notifier)
        _notifier->endAlerts();
}

void NotificationService::subscribeToTopics(const QStringList &topics)
{
    _core.subscribeToTopics(topics);
}

void NotificationService::unsubscribeFromTopics(const QStringList &topics)
{
    _core.unsubscribeFromTopics(topics);
}

std::unique_ptr<ApiUpdateSubscriber> NotificationService::createApiUpdateSubscriber(
    const QList<SystemServiceType> &relevantServices)
{
    return std::make_unique<ApiUpdateSubscriber>(_core, relevantServices);
}

void NotificationService::dispose()
{
    // The listeners go before the core they listen to, so nothing the core sends while it is
    // disposed reaches this object.
    _coreSubscriptions.dispose();
    _sessionSubscriptions.dispose();
    _core.connectionStatus.removeListener(_statusListener);
    _core.dispose();
}

void NotificationService::_onNotificationReceived(const MyNotificationDto &notification)
{
    // With a notifier the message goes straight on, during a start it is kept, and outside a
    // session it is dropped.
    if (_notifier)
        _notifier->notify(notification);
    else if (_sessionActive)
        _earlyNotifications.push_back(notification);
}

void NotificationService::_onPublicAnnouncement(const PublicAnnouncementTopicData &announcement)
{
    if (_notifier)
        _notifier->notifyPublicAnnouncement(announcement);
    else if (_sessionActive)
        _earlyAnnouncements.push_back(announcement);
}

QCoro::Task<void> NotificationService::_onDisconnectAlarm()
{
    // An alarm without a notifier is dropped and not kept for later. The listener ignores the
    // returned task, which still runs because QCoro tasks start at once.
    if (_notifier)
        co_await _notifier->generateDisconnectAlarm();
}

void NotificationService::_onConnectionStatusChanged()
{
    // A flag is enough here, unlike the buffers for messages: the start reads the current status
    // value, so three changes during it lead to one call with the latest. Outside a session the
    // flag stays false.
    if (!_notifier) {
        _statusMissed = _sessionActive;
        return;
    }
    _notifier->onNewConnectionStatus(_core.connectionStatus.value());
}

void NotificationService::_onNotificationRemoved(const QString &id)
{
    if (_notifier)
        _notifier->cancelNotification(id);
}

void NotificationService::_onNotificationReminder(const ActiveNotificationItemModel &item)
{
    if (_notifier)
        _notifier->notifyNotificationReminder(item);
}

void NotificationService::_onForcedLogout(const QString &payload)
{
    // An empty id has to be refused separately, since an empty payload would compare equal to it.
    // The comparison is case-sensitive.
    const QString &deviceId = DeviceInfoMgr::instance().deviceId();
    // Every other text, the empty one included, is another device's.
    if (deviceId.isEmpty() || payload != deviceId)
        return;
    AuthenticationMgr::instance().logout(LocalizationInitializer::instance().appStrings().loggedOutBySystem(), true);
}

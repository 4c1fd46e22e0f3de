#include "pipeline/NotificationNotifierMgr.h"

#include "api/ApiMgr.h"
#include "app/messages/BannerStatusHelper.h"
#include "core/Completer.h"
#include "core/LocalizationInitializer.h"
#include "core/Logger.h"
#include "core/NextTurn.h"
#include "core/QtSingleShotTimer.h"
#include "pipeline/FullScreenNotificationDisplayer.h"
#include "pipeline/LocalNotificationMgr.h"
#include "pipeline/RingtoneVibrationMgr.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <utility>

const QString NotificationNotifierMgr::reminderSoundAsset = QStringLiteral("reconnected.wav");

namespace {

NotificationNotifierMgr::Server programServer()
{
    return {.updateNotificationStatus =
                [](QString id, NotificationStatus status) {
                    return ApiMgr::instance().notificationServiceApiClient.updateNotificationStatus(id, status);
                },
            .syncAlerts = [] { return ApiMgr::instance().notificationServiceApiClient.syncAlerts(); }};
}

// How long a toast waits for its tone to start: long enough that it follows
// a sound the server plays at once, short enough that a sound server that
// does not answer never holds up what the nurse sees.
constexpr std::chrono::milliseconds toneStartWait{100};

// Queues the tone and returns once it has started or the wait is over,
// whichever comes first; the queueing goes on regardless.
QCoro::Task<void> queueToneBriefly(RingtoneVibrationMgr &queue, MyNotificationDto notification,
                                   bool isPublicAnnouncement, std::unique_ptr<SingleShotTimer> timer)
{
    const auto started = std::make_shared<Completer<bool>>();
    timer->start(toneStartWait, [started] { started->complete(false); });
    [](QCoro::Task<void> queued, std::shared_ptr<Completer<bool>> started) -> QCoro::Task<void> {
        co_await std::move(queued);
        started->complete(true);
    }(queue.queueNotificationTone(std::move(notification), isPublicAnnouncement), started);
    co_await started->future();
}

} // namespace

NotificationNotifierMgr::NotificationNotifierMgr(RingtoneVibrationMgr &queue, LocalNotificationMgr &localNotifications,
                                                 Server server, TimerFactory newTimer)
    : _queue(queue), _localNotifications(localNotifications), _newTimer(std::move(newTimer))
{
    if (!_newTimer)
        _newTimer = [] { return std::make_unique<QtSingleShotTimer>(); };
    const Server program = programServer();
    _server.updateNotificationStatus =
        server.updateNotificationStatus ? std::move(server.updateNotificationStatus) : program.updateNotificationStatus;
    _server.syncAlerts = server.syncAlerts ? std::move(server.syncAlerts) : program.syncAlerts;
}

QCoro::Task<void> NotificationNotifierMgr::notify(MyNotificationDto notification)
{
    if (_ended)
        co_return;
    const QString id = QString::fromStdString(notification.id);
    const qint64 level = notification.level.value_or(0);
    if (const auto known = _pending.constFind(id); known != _pending.cend() && known->levels.contains(level))
        co_return;
    QPointer<NotificationNotifierMgr> self(this);
    const quint64 number = ++_notifyCount;
    Pending &pending = _pending[id];
    pending.number = number;
    pending.levels.insert(level);
    _sendDeliveryReceipt(id, number);
    // The receipt leaves before the ring and the toast are made.
    co_await NextTurn{};
    if (!self || _ended || _pending.value(id).number != number)
        co_return;

    co_await queueToneBriefly(_queue, notification, false, _newTimer());
    // The logout began while the tone was being queued: whatever shows now
    // would outlive the withdrawal of the session's toasts.
    if (!self || _ended)
        co_return;
    // Accepted or removed while its tone was being queued: a toast shown now
    // would stay after the withdrawal.
    if (_pending.value(id).number != number)
        co_return;

    // A full-screen alert that cannot be brought before the user becomes a
    // toast, as do banner, none and a mode this program does not know: an
    // alert is never left without something to see.
    if (notification.alert.mode == NotificationDisplayMode::fullscreen &&
        FullScreenNotificationDisplayer::instance().show(notification))
        co_return;
    co_await _localNotifications.showMyNotification(std::move(notification));
}

std::chrono::milliseconds NotificationNotifierMgr::receiptRetryDelayAfter(int failures)
{
    std::chrono::milliseconds delay = receiptRetryFirstDelay;
    for (int i = 1; i < failures && delay < receiptRetryLongestDelay; ++i)
        delay *= 2;
    return std::min(delay, receiptRetryLongestDelay);
}

bool NotificationNotifierMgr::isReceiptRetried(int statusCode)
{
    // 499: the request never got an answer (refused, reset, no route).
    return statusCode == 408 || statusCode == 499 || statusCode >= 500;
}

QCoro::Task<void> NotificationNotifierMgr::_sendDeliveryReceipt(QString id, quint64 number)
{
    QPointer<NotificationNotifierMgr> self(this);
    const auto answer = co_await _server.updateNotificationStatus(id, NotificationStatus::delivered);
    if (!self)
        co_return;
    const auto retry = _receiptRetries.find(id);
    const bool ours = retry != _receiptRetries.end() && retry->second.number == number;
    if (answer.isSuccessful()) {
        if (ours)
            _receiptRetries.erase(retry);
        // The service answers again: a sync waiting to be asked again need
        // not wait out its back-off to ring what it missed.
        if (!_ended && _syncRetryTimer && _syncRetryTimer->isActive())
            _syncPending();
        co_return;
    }
    Logger::instance().log(QStringLiteral("Failed to update notification status to delivered. {id} {message}"),
                           {id, answer.error().value_or(QString())}, AppLogLevel::warning);
    // Without the receipt the server counts the notification as undelivered
    // and may escalate it: sent again while the nurse still has it.
    const auto pending = _pending.constFind(id);
    if (_ended || pending == _pending.cend() || pending->number != number ||
        !isReceiptRetried(answer.statusCode())) {
        if (ours)
            _receiptRetries.erase(retry);
        co_return;
    }
    ReceiptRetry &entry = _receiptRetries[id];
    if (entry.number != number)
        entry = ReceiptRetry{.number = number};
    if (!entry.timer)
        entry.timer = _newTimer();
    ++entry.failures;
    entry.timer->start(receiptRetryDelayAfter(entry.failures), [this, id, number] {
        // From the event loop: the send may end the entry that holds this timer.
        QMetaObject::invokeMethod(
            this,
            [this, id, number] {
                const auto it = _receiptRetries.find(id);
                if (it != _receiptRetries.end() && it->second.number == number)
                    _sendDeliveryReceipt(id, number);
            },
            Qt::QueuedConnection);
    });
}

void NotificationNotifierMgr::endAlerts()
{
    _ended = true;
    _receiptRetries.clear();
    if (_syncRetryTimer)
        _syncRetryTimer->cancel();
}

void NotificationNotifierMgr::cancelNotification(const QString &id)
{
    _pending.remove(id);
    _withdraw(id);
}

void NotificationNotifierMgr::_withdraw(const QString &id)
{
    // It left the user's lists: its receipt no longer matters.
    _receiptRetries.erase(id);
    ++_endCount;
    if (_syncsAsking > 0)
        _endedWhileSyncing.insert(id, _endCount);
    _queue.stop(id);
    _localNotifications.cancelMyNotification(id);
}

QCoro::Task<void> NotificationNotifierMgr::notifyNotificationReminder(ActiveNotificationItemModel item)
{
    if (_ended)
        co_return;
    _queue.queueItem(RingtoneVibrationQueueItem(0, item.id, 0, QDateTime::currentDateTime(),
                                                NotifierItemActionState::waiting,
                                                {.soundAsset = reminderSoundAsset}));
    co_await _localNotifications.showReminderNotification(std::move(item));
}

QCoro::Task<void> NotificationNotifierMgr::notifyPublicAnnouncement(PublicAnnouncementTopicData announcement)
{
    if (_ended)
        co_return;
    QPointer<NotificationNotifierMgr> self(this);
    co_await queueToneBriefly(_queue, announcement.notification, true, _newTimer());
    if (!self || _ended)
        co_return;
    co_await _localNotifications.showPublicAnnouncement(std::move(announcement));
}

QCoro::Task<void> NotificationNotifierMgr::onNewConnectionStatus(SystemConnectionStatusData status)
{
    // The logout hides the banner itself; a status heard after it began
    // must not bring it back.
    if (_ended)
        co_return;
    const bool allConnected = status.disconnectedServices.isEmpty();
    _allConnected = allConnected;
    if (allConnected) {
        _queue.stopDisconnectSound();
        // "Disconnected" would stay on the desk after the banner went.
        _localNotifications.cancelConnectionStateNotification();
    }
    // Each status comes from the broker's connection: one without the broker
    // down means it is connected.
    const bool firstConnection =
        !status.disconnectedServices.contains(SystemServiceType::mqtt) && !std::exchange(_brokerSeenUp, true);
    if (firstConnection ||
        status.shouldRefreshDataFor({SystemServiceType::notificationservice, SystemServiceType::mqtt}))
        _syncPending();
    BannerStatusHelper::instance().isConnectionLost.setValue(!allConnected);
    co_return;
}

QCoro::Task<void> NotificationNotifierMgr::_syncPending()
{
    QPointer<NotificationNotifierMgr> self(this);
    // Two reconnects close together start two syncs. An answer gives way
    // only to a newer one that was taken: a newer question that fails must
    // not lose what the older answer lists, as nothing else would ring it.
    const quint64 sync = ++_syncCount;
    // This question replaces a retry still waiting.
    if (_syncRetryTimer)
        _syncRetryTimer->cancel();
    const auto current = [&self, this, sync] { return self && !_ended && _syncTaken <= sync; };
    // Only what was pending when the question went out can be judged by the
    // answer: a notification delivered meanwhile may be newer than it.
    const quint64 askedAfter = _notifyCount;
    const quint64 endsBefore = _endCount;
    ++_syncsAsking;
    auto answer = co_await _server.syncAlerts();
    if (!self)
        co_return;
    // Ended since the question: the answer may still list them.
    QSet<QString> endedSince;
    for (auto it = _endedWhileSyncing.cbegin(); it != _endedWhileSyncing.cend(); ++it) {
        if (it.value() > endsBefore)
            endedSince.insert(it.key());
    }
    if (--_syncsAsking == 0)
        _endedWhileSyncing.clear();
    if (!current())
        co_return;
    if (!answer.isSuccessful()) {
        // A newer question still out asks again itself if it fails.
        if (sync == _syncCount)
            _scheduleSyncRetry();
        co_return;
    }
    _syncTaken = sync;
    if (_syncRetryTimer)
        _syncRetryTimer->cancel();
    if (std::exchange(_syncFailures, 0) > 0) {
        emit syncRecovered();
        if (!current())
            co_return;
    }
    std::vector<MyNotificationDto> alerting = std::move(answer.body()).value_or(std::vector<MyNotificationDto>{});

    QSet<QString> listed;
    for (const auto &notification : alerting)
        listed.insert(QString::fromStdString(notification.id));
    QStringList gone;
    for (auto it = _pending.cbegin(); it != _pending.cend(); ++it) {
        if (it->number <= askedAfter && !listed.contains(it.key()))
            gone.append(it.key());
    }

    for (auto &notification : alerting) {
        const QString id = QString::fromStdString(notification.id);
        if (endedSince.contains(id))
            continue;
        // A level not yet alerted is a new escalation, as the broker's copy
        // of it would be; one delivered since the question is newer than
        // the answer.
        if (const auto known = _pending.constFind(id);
            known != _pending.cend() &&
            (known->number > askedAfter || known->levels.contains(notification.level.value_or(0))))
            continue;
        co_await notify(std::move(notification));
        if (!current())
            co_return;
    }
    for (const QString &id : std::as_const(gone)) {
        // Notified again while the missing ones were rung: newer than the answer.
        const auto it = _pending.constFind(id);
        if (it == _pending.cend() || it->number > askedAfter)
            continue;
        _pending.remove(id);
        _withdraw(id);
    }
}

std::chrono::milliseconds NotificationNotifierMgr::syncRetryDelayAfter(int failures)
{
    std::chrono::milliseconds delay = syncRetryFirstDelay;
    for (int i = 1; i < failures && delay < syncRetryLongestDelay; ++i)
        delay *= 2;
    return std::min(delay, syncRetryLongestDelay);
}

void NotificationNotifierMgr::_scheduleSyncRetry()
{
    if (!_syncRetryTimer)
        _syncRetryTimer = _newTimer();
    ++_syncFailures;
    _syncRetryTimer->start(syncRetryDelayAfter(_syncFailures), [this] {
        // From the event loop, as the receipts are.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!_ended)
                    _syncPending();
            },
            Qt::QueuedConnection);
    });
}

QCoro::Task<void> NotificationNotifierMgr::generateDisconnectAlarm()
{
    if (_ended || _allConnected == true)
        co_return;
    _queue.playDisconnectSound();
    const AppStrings &strings = LocalizationInitializer::instance().appStrings();
    co_await _localNotifications.showConnectionStateNotification(strings.disconnectedTitle(),
                                                                 strings.lostConnectionBanner());
}

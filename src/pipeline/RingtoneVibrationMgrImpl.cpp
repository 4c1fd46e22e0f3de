#include "pipeline/RingtoneVibrationMgrImpl.h"

#include "core/DateTimeHelper.h"
#include "core/Logger.h"
#include "pipeline/AlarmingNotificationIdProvider.h"
#include "pipeline/NotificationComparerHelper.h"

#include <QDate>
#include <QPointer>
#include <QTimer>
#include <QTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

const QString RingtoneVibrationMgr::disconnectAlarmId = QStringLiteral("b0d9e843-e635-4433-8460-b65fd9372a3f");
const QString RingtoneVibrationMgrImpl::disconnectAlarmAsset = QStringLiteral("disconnected.wav");

namespace {

constexpr int disconnectAlarmPriority = 10;

int clampedInt(std::optional<std::int64_t> value)
{
    if (!value)
        return 0;
    return int(std::clamp<std::int64_t>(*value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

RingtoneVibrationMgrImpl::RingtoneVibrationMgrImpl(RingtoneVibrationPlayers players, const AcquireSounds &acquireSounds)
    : _players(std::move(players))
{
    if (!_players.isInCall)
        _players.isInCall = [] { return false; };
    if (!_players.now)
        _players.now = [] { return QDateTime::currentDateTime(); };
    if (acquireSounds)
        _sounds = acquireSounds();
}

RingtoneVibrationMgrImpl::RingtoneVibrationMgrImpl() : RingtoneVibrationMgrImpl(RingtoneVibrationPlayers::platform()) {}

RingtoneVibrationMgrImpl::~RingtoneVibrationMgrImpl()
{
    // Dropped without (a finished) dispose: the sounds are still given back.
    if (_sounds.release)
        _sounds.release();
}

QCoro::Task<void> RingtoneVibrationMgrImpl::init()
{
    QPointer<RingtoneVibrationMgrImpl> self(this);
    co_await _players.audio->init();
    if (!self || _disposed)
        co_return;
    _subscriptions.add(
        _players.audio->audioStateStream().listen(this, [this](const AudioStreamState &) { _onAudioState(); }));
    _subscriptions.add(_players.vibration->vibrationFinishedStream().listen(
        this, [this](const std::monostate &) { _onVibrationFinished(); }));
}

QCoro::Task<void> RingtoneVibrationMgrImpl::queueNotificationTone(MyNotificationDto notification,
                                                                  bool isPublicAnnouncement)
{
    const MyNotificationAlertSettingsDto &alert = notification.alert;
    std::optional<int> soundId;
    if (alert.tone)
        soundId = clampedInt(alert.tone);
    const NotifierItemActionState vibration =
        alert.vibrate ? NotifierItemActionState::waiting : NotifierItemActionState::notRequired;
    RingtoneVibrationQueueItem item(clampedInt(alert.minVol), QString::fromStdString(notification.id),
                                    clampedInt(alert.priority), DateTimeHelper::fromWire(notification.time), vibration,
                                    {.isPublicAnnouncement = isPublicAnnouncement, .soundId = soundId});
    co_await queueItem(std::move(item));
}

QCoro::Task<void> RingtoneVibrationMgrImpl::queueItem(RingtoneVibrationQueueItem item)
{
    if (_disposed)
        co_return;
    if (_current && _current->pureId == item.pureId) {
        if (item.isPublicAnnouncement)
            co_return;
        // The notification takes over its announcement's sound, but only while
        // that sound still plays: one that has ended would leave the
        // notification without a sound of its own.
        if (_current->isPublicAnnouncement && _current->ringtoneState == NotifierItemActionState::waiting) {
            item.ringtoneState = _current->ringtoneState;
            item.vibrationState = _current->vibrationState;
            _setCurrent(std::move(item));
            co_return;
        }
    } else if (_queuedPureIds.contains(item.pureId)) {
        // Scanned only when the queue holds the pure id: in a burst of many
        // notifications it mostly does not.
        for (auto it = _queue.begin(); it != _queue.end(); ++it) {
            if (it->pureId != item.pureId)
                continue;
            if (it->isPublicAnnouncement) {
                _forgetQueued(*it);
                _queue.erase(it);
                break;
            }
            if (item.isPublicAnnouncement)
                co_return;
        }
    }
    // The queue is kept in order: the item goes after every item it does not
    // precede, where a stable sort would put it, without sorting the queue
    // again for every notification of a burst. The items it precedes are a
    // tail of the queue; a burst's items mostly go at one end or the other.
    const auto precedes = [&item](const RingtoneVibrationQueueItem &queued) {
        return NotificationComparerHelper::compareNotificationRingtoneItem(item, queued) < 0;
    };
    auto at = _queue.end();
    if (!_queue.empty() && precedes(_queue.back()))
        at = precedes(_queue.front()) ? _queue.begin() : std::find_if(_queue.begin(), _queue.end(), precedes);
    ++_queuedPureIds[item.pureId];
    _queue.insert(at, std::move(item));
    co_await _playNext();
}

QCoro::Task<void> RingtoneVibrationMgrImpl::_playNext()
{
    if (_disposed || _restoring || _current || _queue.empty())
        co_return;
    QPointer<RingtoneVibrationMgrImpl> self(this);
    const quint64 play = ++_play;
    _soundPhase = SoundPhase::pending;
    _stopRequested = false;
    _vibrationStarted = false;
    _forgetQueued(_queue.front());
    RingtoneVibrationQueueItem next = std::move(_queue.front());
    _queue.pop_front();
    _setCurrent(std::move(next));

    co_await _adjustVolume(_current->minimumVolume, play);
    if (!self || !_isCurrentPlay(play))
        co_return;

    if (_players.isInCall()) {
        Logger::instance().log(QStringLiteral("RingtoneMgr >> Phone call is active, using short vibration"), {},
                               AppLogLevel::info);
        _current->vibrationState = NotifierItemActionState::waiting;
        _current->ringtoneState = NotifierItemActionState::notRequired;
        co_await _vibrate();
        co_return;
    }

    if (_current->ringtoneState == NotifierItemActionState::waiting) {
        if (_stopRequested) {
            // Stopped before its sound started: the sound is skipped.
            _current->ringtoneState = NotifierItemActionState::finished;
        } else {
            _soundPhase = SoundPhase::starting;
            const bool played = co_await _playSound(play);
            if (!self || !_isCurrentPlay(play))
                co_return;
            if (!played) {
                _current->ringtoneState = NotifierItemActionState::finished;
            } else {
                _soundPhase = SoundPhase::started;
                if (_stopRequested && _players.audio->audioState() == AudioStreamState::playing) {
                    co_await _players.audio->stop();
                    if (!self || !_isCurrentPlay(play))
                        co_return;
                }
            }
        }
    }
    if (_current->vibrationState == NotifierItemActionState::waiting && !_vibrationStarted) {
        co_await _vibrate();
        if (!self || !_isCurrentPlay(play))
            co_return;
    }
    // A sound that ended or failed without a change of state (an error after
    // an error) sends no event: its end is read here.
    _onAudioState();
    _endCheck();
}

QCoro::Task<bool> RingtoneVibrationMgrImpl::_playSound(quint64 play)
{
    QPointer<RingtoneVibrationMgrImpl> self(this);
    const std::optional<int> soundId = _current->soundId;
    if (!soundId && _current->soundAsset) {
        co_await _players.audio->playByAssetName(_current->soundAsset);
        co_return true;
    }
    std::optional<QByteArray> bytes = co_await _soundBytes(soundId.value_or(defaultSoundId));
    if (!self)
        co_return false;
    if (soundId && !bytes) {
        Logger::instance().log(
            QStringLiteral("RingtoneMgr >> Selected sound data is null. Probably referencing a deleted sound."), {},
            AppLogLevel::verbose);
        bytes = co_await _soundBytes(defaultSoundId);
        if (!self)
            co_return false;
    }
    // Stopped or left behind while the bytes were read.
    if (!_isCurrentPlay(play) || _stopRequested)
        co_return false;
    co_await _players.audio->playByAudioBytes(std::move(bytes));
    co_return true;
}

QCoro::Task<std::optional<QByteArray>> RingtoneVibrationMgrImpl::_soundBytes(int soundId)
{
    if (!_sounds.getSoundBytes)
        co_return std::nullopt;
    co_return co_await _sounds.getSoundBytes(soundId);
}

QCoro::Task<void> RingtoneVibrationMgrImpl::_vibrate()
{
    _vibrationStarted = true;
    if (_players.isInCall())
        co_await _players.vibration->vibrateInCall();
    else
        co_await _players.vibration->vibrateNotification();
}

void RingtoneVibrationMgrImpl::_onAudioState()
{
    if (_disposed || !_current || _soundPhase != SoundPhase::started
        || _current->ringtoneState != NotifierItemActionState::waiting)
        return;
    // The state now rather than the event's: events arrive late, and one
    // that was sent for an earlier sound must not end this one.
    switch (_players.audio->audioState()) {
    case AudioStreamState::stopped:
    case AudioStreamState::forceStopped:
        _current->ringtoneState = NotifierItemActionState::finished;
        _endCheck();
        return;
    case AudioStreamState::error:
        _current->ringtoneState = NotifierItemActionState::finished;
        Logger::instance().log(QStringLiteral("RingtoneMgr >> Error during audio playback"), {},
                               AppLogLevel::warning);
        // An alert without sound vibrates instead, so it is not lost unnoticed.
        if (_current->vibrationState == NotifierItemActionState::notRequired) {
            _current->vibrationState = NotifierItemActionState::waiting;
            _vibrate();
        } else {
            _endCheck();
        }
        return;
    case AudioStreamState::initial:
    case AudioStreamState::playing:
        return;
    }
}

void RingtoneVibrationMgrImpl::_onVibrationFinished()
{
    if (_disposed || !_current || !_vibrationStarted || _current->vibrationState != NotifierItemActionState::waiting)
        return;
    _current->vibrationState = NotifierItemActionState::finished;
    _endCheck();
}

void RingtoneVibrationMgrImpl::_endCheck()
{
    if (_disposed || !_current || _current->ringtoneState == NotifierItemActionState::waiting
        || _current->vibrationState == NotifierItemActionState::waiting)
        return;
    _setCurrent(std::nullopt);
    _finishItem();
}

QCoro::Task<void> RingtoneVibrationMgrImpl::_finishItem()
{
    QPointer<RingtoneVibrationMgrImpl> self(this);
    // The next item reads the volume only once this one's is given back.
    _restoring = true;
    co_await _restoreVolume();
    if (!self)
        co_return;
    _restoring = false;
    co_await _playNext();
}

QCoro::Task<void> RingtoneVibrationMgrImpl::_adjustVolume(int minimumVolume, quint64 play)
{
    if (!_players.volume || minimumVolume < 1 || minimumVolume > 100)
        co_return;
    QPointer<RingtoneVibrationMgrImpl> self(this);
    const std::shared_ptr<SystemVolume> volume = _players.volume;
    const double target = minimumVolume / 100.0;

    const auto current = co_await volume->getVolume();
    if (!self || !_isCurrentPlay(play))
        co_return;
    if (!current.ok()) {
        _logVolumeError(current.error().value_or(QString()));
        co_return;
    }
    const double currentVolume = current.value().value_or(1.0);
    if (target <= currentVolume)
        co_return;

    // A volume still owed from an earlier item is the desk's own; the one
    // read now may be that item's.
    if (_savedVolume < 0)
        _savedVolume = currentVolume;
    const auto set = co_await volume->setVolume(target);
    if (!self || !_isCurrentPlay(play))
        co_return;
    _raisedTo = target;
    if (!set.ok()) {
        _logVolumeError(set.error().value_or(QString()));
        co_return;
    }
    const auto reread = co_await volume->getVolume();
    if (!self || !_isCurrentPlay(play))
        co_return;
    if (!reread.ok()) {
        _logVolumeError(reread.error().value_or(QString()));
        co_return;
    }
    _raisedTo = reread.value().value_or(1.0);
    if (_raisedTo >= target)
        co_return;
    const auto raised = co_await volume->raiseVolumeByStep();
    if (!self || !_isCurrentPlay(play))
        co_return;
    if (!raised.ok()) {
        _logVolumeError(raised.error().value_or(QString()));
        co_return;
    }
    const auto stepped = co_await volume->getVolume();
    if (self && _isCurrentPlay(play) && stepped.ok())
        _raisedTo = stepped.value().value_or(1.0);
}

QCoro::Task<void> RingtoneVibrationMgrImpl::_restoreVolume()
{
    // Taken at once, so that a volume saved meanwhile by the next item is
    // not forgotten.
    const double saved = std::exchange(_savedVolume, -1);
    const double raisedTo = std::exchange(_raisedTo, -1);
    if (saved < 0 || !_players.volume)
        co_return;
    QPointer<RingtoneVibrationMgrImpl> self(this);
    if (_restoresInFlight++ == 0)
        _restoresDone = std::make_shared<Completer<bool>>();
    const auto done = _restoresDone;
    // Only a volume still where the alert left it is given back: one the
    // nurse set meanwhile is hers.
    Outcome<> restored = Outcome<>::success();
    const auto now = co_await _players.volume->getVolume();
    if (!self) {
        done->complete(false);
        co_return;
    }
    if (!now.ok())
        restored = Outcome<>::failure(now.error().value_or(QString()));
    else if (raisedTo < 0 || std::abs(now.value().value_or(1.0) - raisedTo) < volumeTolerance)
        restored = co_await _players.volume->setVolume(saved);
    if (!self) {
        done->complete(false);
        co_return;
    }
    if (restored.ok()) {
        _volumeRetryMs = volumeRetryMs;
    } else {
        _logVolumeError(restored.error().value_or(QString()));
        // Owed until it is given back, so a desk is not left loud after a
        // sound server that did not answer once. A newer item that saved
        // meanwhile found the raised volume; the desk's own is this one.
        _savedVolume = saved;
        if (_raisedTo < 0)
            _raisedTo = raisedTo;
    }
    // The stop waits for this and then reads the saved volume.
    if (--_restoresInFlight == 0) {
        _restoresDone.reset();
        done->complete(true);
        if (!self)
            co_return;
    }
    if (!restored.ok())
        _scheduleVolumeRetry();
}

QCoro::Task<void> RingtoneVibrationMgrImpl::_awaitRestores()
{
    QPointer<RingtoneVibrationMgrImpl> self(this);
    while (self && _restoresDone) {
        const auto done = _restoresDone;
        co_await done->future();
    }
}

void RingtoneVibrationMgrImpl::_scheduleVolumeRetry()
{
    if (_disposed || _volumeRetryScheduled)
        return;
    _volumeRetryScheduled = true;
    const int wait = _volumeRetryMs;
    _volumeRetryMs = std::min(_volumeRetryMs * 2, volumeRetryMaxMs);
    QTimer::singleShot(wait, this, [this] {
        _volumeRetryScheduled = false;
        _retryVolume();
    });
}

void RingtoneVibrationMgrImpl::_retryVolume()
{
    // While an item rings its end gives the volume back; the session's end
    // tries once more itself.
    if (_disposed || _current || _restoring || _savedVolume < 0)
        return;
    _restoreVolume();
}

void RingtoneVibrationMgrImpl::_logVolumeError(const QString &error)
{
    if (_volumeErrorLogged)
        return;
    _volumeErrorLogged = true;
    Logger::instance().logError(error, QStringLiteral("RingtoneMgr >> Error setting volume"), {}, std::nullopt,
                                AppLogLevel::warning);
}

void RingtoneVibrationMgrImpl::_forgetQueued(const RingtoneVibrationQueueItem &item)
{
    const auto it = _queuedPureIds.find(item.pureId);
    if (it != _queuedPureIds.end() && --*it <= 0)
        _queuedPureIds.erase(it);
}

QCoro::Task<void> RingtoneVibrationMgrImpl::stop(QString id)
{
    if (_disposed)
        co_return;
    // Queued items of the id go too: a notification that was accepted while
    // it rang must not ring again at its next escalation level.
    _queue.remove_if([this, &id](const RingtoneVibrationQueueItem &item) {
        const bool removed = item.id == id && !item.isPublicAnnouncement;
        if (removed)
            _forgetQueued(item);
        return removed;
    });
    if (!_current || _current->id != id || _current->isPublicAnnouncement)
        co_return;
    // A sound already over is not stopped: the player would carry the stop
    // over to the next item's sound and skip it.
    if (_current->ringtoneState != NotifierItemActionState::waiting)
        co_return;
    if (_soundPhase != SoundPhase::started) {
        // The play in progress skips the sound, or stops it once started.
        _stopRequested = true;
        co_return;
    }
    if (_players.audio->audioState() == AudioStreamState::playing)
        co_await _players.audio->stop();
}

QCoro::Task<void> RingtoneVibrationMgrImpl::clearAll()
{
    if (_disposed)
        co_return;
    QPointer<RingtoneVibrationMgrImpl> self(this);
    _queue.clear();
    _queuedPureIds.clear();
    ++_play;
    _setCurrent(std::nullopt);
    co_await _players.audio->stop();
    if (!self)
        co_return;
    // A log-off during a loud alert gives the desk its volume back, also when
    // the item's own give-back is still under way or fails.
    co_await _awaitRestores();
    if (!self)
        co_return;
    co_await _restoreVolume();
}

QCoro::Task<void> RingtoneVibrationMgrImpl::playDisconnectSound()
{
    co_await queueItem(RingtoneVibrationQueueItem(0, disconnectAlarmId, disconnectAlarmPriority, _players.now(),
                                                  NotifierItemActionState::waiting,
                                                  {.soundAsset = disconnectAlarmAsset}));
}

QCoro::Task<void> RingtoneVibrationMgrImpl::stopDisconnectSound()
{
    co_await stop(disconnectAlarmId);
}

QCoro::Task<void> RingtoneVibrationMgrImpl::dispose()
{
    if (_disposed)
        co_return;
    QPointer<RingtoneVibrationMgrImpl> self(this);
    _disposed = true;
    _queue.clear();
    _queuedPureIds.clear();
    _setCurrent(std::nullopt);
    _subscriptions.dispose();
    // The program may end right after: a give-back under way is waited for,
    // and one that failed is tried once more.
    co_await _awaitRestores();
    if (!self)
        co_return;
    co_await _restoreVolume();
    if (!self)
        co_return;
    co_await _players.audio->dispose();
    if (!self)
        co_return;
    _players.vibration->closeFinishedStream();
    if (const auto release = std::exchange(_sounds.release, nullptr))
        release();
}

void RingtoneVibrationMgrImpl::_setCurrent(std::optional<RingtoneVibrationQueueItem> item)
{
    _current = std::move(item);
    AlarmingNotificationIdProvider::instance().setNotificationId(_current ? std::optional<QString>(_current->id)
                                                                          : std::nullopt);
}

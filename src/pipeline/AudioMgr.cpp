/*
 * Plays sounds through an AudioPlayer and reports the outcome in _state. The play calls all end in
 * _start; when a given source fails, _playDefault tries the default sound, and if that fails too
 * the state becomes error. _stops lets a play call notice a stop that came while it waited, and
 * _playGeneration ties the delayed start check to one playback. init() must have run before player
 * events and phone calls can change the state.
 */
#include "pipeline/AudioMgr.h"

#include "core/Logger.h"
#include "core/QtSingleShotTimer.h"
#include "pipeline/PhoneCallStateMgr.h"
#include "platform/HardwareServiceFactory.h"

#include <QMetaEnum>

const QString AudioMgr::defaultSoundName = QStringLiteral("normal.wav");
const QString AudioMgr::audioBytesMimeType = QStringLiteral("audio/mpeg");

namespace {

// Prefix of the asset paths: "normal.wav" is played from "sound/normal.wav".
const QString soundFolder = QStringLiteral("sound/");

} // namespace

AudioMgr::AudioMgr() : AudioMgr(HardwareServiceFactory::instance().createAudioPlayer()) {}

// A null phoneCalls means the shared instance, and an empty newTimer a factory of
// QtSingleShotTimer.
AudioMgr::AudioMgr(std::unique_ptr<AudioPlayer> player, PhoneCallStateMgr *phoneCalls, TimerFactory newTimer)
    : _player(std::move(player)), _phoneCalls(phoneCalls ? *phoneCalls : PhoneCallStateMgr::instance()),
      _newTimer(newTimer ? std::move(newTimer) : TimerFactory([] { return std::make_unique<QtSingleShotTimer>(); }))
{
}

AudioMgr::~AudioMgr()
{
    *_alive = false;
}

QCoro::Task<void> AudioMgr::init()
{
    // The weak copy lives in the coroutine's frame, so after a wait it shows whether the manager
    // is gone without touching a member.
    const std::weak_ptr<bool> alive = _alive;
    co_await _player->setReleaseModeRelease();
    if (alive.expired() || isDisposed())
        co_return;
    QObject::connect(_player.get(), &AudioPlayer::stateChanged, &_context,
                     [this](AudioPlayer::PlayerState state) { _onPlayerState(state); });
    _subscriptions.add(_phoneCalls.inCallStream().listen(&_context, [this](const bool &inCall) { _onInCall(inCall); }));
}

QCoro::Task<void> AudioMgr::playByAssetName(std::optional<QString> name)
{
    if (!name || name->isEmpty()) {
        co_await playDefaultSound();
        co_return;
    }
    co_await _playOrFallBack(Source(soundFolder + *name, std::nullopt),
                             QStringLiteral("RingtoneMgr >> Failed to play custom ringtone"));
}

QCoro::Task<void> AudioMgr::playByAudioBytes(std::optional<QByteArray> bytes)
{
    // Only a missing value goes straight to the default; an empty array is still offered to the
    // player.
    if (!bytes) {
        co_await playDefaultSound();
        co_return;
    }
    co_await _playOrFallBack(Source(QString(), std::move(bytes)), QStringLiteral("RingtoneMgr >> Specified audio"));
}

QCoro::Task<void> AudioMgr::playDefaultSound()
{
    co_await _playDefault(_stops);
}

QCoro::Task<void> AudioMgr::stop()
{
    // Raised before the state is looked at, so a play call that is still waiting for the player
    // sees the stop when it resumes.
    ++_stops;
    if (_state.value() == AudioStreamState::stopped) {
        // Nothing plays yet, so the stop is kept for the next start: stop() and then
        // playDefaultSound() gives no sound and returns the state to stopped, and the play call
        // after that is free to sound.
        _state.setValue(AudioStreamState::forceStopped);
        co_return;
    }
    const std::weak_ptr<bool> alive = _alive;
    co_await _player->stop();
    if (!alive.expired())
        _state.setValue(AudioStreamState::stopped);
}

QCoro::Task<void> AudioMgr::dispose()
{
    if (isDisposed())
        co_return;
    _subscriptions.dispose();
    if (_startCheck)
        _startCheck->cancel();
    // Detached before the player is disposed, so its last state changes no longer reach
    // _onPlayerState.
    QObject::disconnect(_player.get(), nullptr, &_context, nullptr);
    const std::weak_ptr<bool> alive = _alive;
    co_await _player->dispose();
    if (!alive.expired())
        _state.dispose();
}

QCoro::Task<void> AudioMgr::_playOrFallBack(Source source, QString failureMessage)
{
    // The fallback belongs to the same call: a stop meanwhile cancels it too.
    const quint64 stops = _stops;
    const std::weak_ptr<bool> alive = _alive;
    const auto started = co_await _start(std::move(source), stops);
    if (alive.expired() || started.ok())
        co_return;
    Logger::instance().logError(started.error().value_or(QString()), failureMessage);
    co_await _playDefault(stops);
}

QCoro::Task<void> AudioMgr::_playDefault(quint64 stopsAtCall)
{
    const std::weak_ptr<bool> alive = _alive;
    const auto started = co_await _start(Source(soundFolder + defaultSoundName, std::nullopt), stopsAtCall);
    if (alive.expired() || started.ok())
        co_return;
    Logger::instance().logError(started.error().value_or(QString()),
                                QStringLiteral("RingtoneMgr >> Failed to play default ringtone"));
    _state.setValue(AudioStreamState::error);
}

// Success means that no fallback is wanted, not that a sound plays: a start cancelled by a stop
// also returns success.
QCoro::Task<Outcome<>> AudioMgr::_start(Source source, quint64 stopsAtCall)
{
    if (isDisposed())
        co_return Outcome<>::failure(QStringLiteral("AudioMgr >> Disposed"));
    if (_state.value() == AudioStreamState::playing)
        co_return Outcome<>::failure(
            QStringLiteral("AudioMgr >> Attempted to play new sound while another sound is already playing"));
    if (_state.value() == AudioStreamState::forceStopped) {
        _state.setValue(AudioStreamState::stopped);
        co_return Outcome<>::success();
    }
    // Stopped while its first source was failing: the fallback is skipped.
    if (_stops != stopsAtCall)
        co_return Outcome<>::success();

    const std::weak_ptr<bool> alive = _alive;
    // Not a conditional expression: GCC 12 mishandles co_await in one.
    Outcome<> played;
    if (source.bytes)
        played = co_await _player->playBytes(*source.bytes, audioBytesMimeType);
    else
        played = co_await _player->playAsset(source.assetPath);
    if (alive.expired())
        co_return Outcome<>::failure(QStringLiteral("AudioMgr >> Disposed"));
    // With stopsAtCall 3, one stop() during the wait makes _stops 4 and leads here.
    if (_stops != stopsAtCall) {
        // A stop came while the player was starting: the sound is cut at once,
        // and the stop is used up.
        if (played.ok())
            co_await _player->stop();
        if (!alive.expired())
            _state.setValue(AudioStreamState::stopped);
        co_return Outcome<>::success();
    }
    if (!played.ok())
        co_return played;
    _state.setValue(AudioStreamState::playing);

    // The timer keeps this number: if playback 2 has begun when the check of playback 1 runs, 1
    // differs from 2 and the check does nothing.
    const quint64 generation = ++_playGeneration;
    if (!_startCheck)
        _startCheck = _newTimer();
    _startCheck->start(std::chrono::milliseconds(startCheckMs), [this, generation] { _checkStarted(generation); });
    co_return Outcome<>::success();
}

void AudioMgr::_checkStarted(quint64 generation)
{
    // Only for the sound it was started with: a newer one has its own check.
    if (isDisposed() || generation != _playGeneration || _state.value() != AudioStreamState::playing)
        return;
    const auto position = _player->position();
    // A missing position counts as not started, like one below 1.
    if (position && *position >= 1)
        return;
    // Error is set before the player stops, because _onPlayerState turns only playing into stopped
    // and so leaves the error in place.
    _state.setValue(AudioStreamState::error);
    // A player that only starts late would otherwise ring on with nothing
    // left to stop it: the queue has ended the item.
    _player->stop();
}

void AudioMgr::_onPlayerState(AudioPlayer::PlayerState state)
{
    Logger::instance().log(QStringLiteral("RingtoneMgr >> Player state changed: ") +
                               QString::fromLatin1(QMetaEnum::fromType<AudioPlayer::PlayerState>().valueToKey(int(state))),
                           {}, AppLogLevel::verbose);
    // The end of the sound that plays; outside a playback it would wipe an
    // error or a pending forced stop.
    if ((state == AudioPlayer::PlayerState::stopped || state == AudioPlayer::PlayerState::completed) &&
        _state.value() == AudioStreamState::playing)
        _state.setValue(AudioStreamState::stopped);
}

QCoro::Task<void> AudioMgr::_onInCall(bool inCall)
{
    // The end of a call is ignored, so a sound cut off by a call does not resume here.
    if (!inCall || _state.value() != AudioStreamState::playing)
        co_return;
    _state.setValue(AudioStreamState::error);
    co_await _player->stop();
}

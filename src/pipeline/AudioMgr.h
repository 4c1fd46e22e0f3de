#pragma once

#include "core/ReactiveProperty.h"
#include "core/SingleShotTimer.h"
#include "core/SubscriptionGroup.h"
#include "pipeline/AudioStreamState.h"
#include "platform/AudioPlayer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class PhoneCallStateMgr;

// Plays one sound at a time on its own audio player and publishes the state:
// playing, stopped (ended, stopped or skipped), error. A stop that comes while
// nothing plays, or while a sound is being started, cancels that start.
class AudioMgr
{
public:
    static const QString defaultSoundName;
    // The type the player is told for sound bytes.
    static const QString audioBytesMimeType;
    // A sound whose position has not moved this long after its start never started.
    static constexpr int startCheckMs = 1000;

    // A new player from HardwareServiceFactory, the process's call state.
    AudioMgr();
    using TimerFactory = std::function<std::unique_ptr<SingleShotTimer>()>;

    // The process's call state and Qt timers when none are given.
    explicit AudioMgr(std::unique_ptr<AudioPlayer> player, PhoneCallStateMgr *phoneCalls = nullptr,
                      TimerFactory newTimer = {});
    ~AudioMgr();
    AudioMgr(const AudioMgr &) = delete;
    AudioMgr &operator=(const AudioMgr &) = delete;

    // To be awaited before the first play.
    QCoro::Task<void> init();

    // The current state first, then every change.
    Stream<AudioStreamState> audioStateStream() const { return _state.stream(); }
    AudioStreamState audioState() const { return _state.value(); }

    // The sound asset of that name; none or empty plays the default sound. A
    // sound that cannot be played falls back to the default sound once.
    QCoro::Task<void> playByAssetName(std::optional<QString> name);
    // The bytes of a stored sound; none plays the default sound, and so do
    // bytes that cannot be played.
    QCoro::Task<void> playByAudioBytes(std::optional<QByteArray> bytes);
    QCoro::Task<void> playDefaultSound();
    QCoro::Task<void> stop();

    QCoro::Task<void> dispose();
    bool isDisposed() const { return _subscriptions.isDisposed(); }

private:
    // Made by a constructor: GCC 12 destroys the members of an aggregate
    // temporary in a co_await expression twice.
    class Source
    {
    public:
        Source(QString assetPath, std::optional<QByteArray> bytes)
            : assetPath(std::move(assetPath)), bytes(std::move(bytes))
        {
        }
        QString assetPath;
        std::optional<QByteArray> bytes;
    };

    QCoro::Task<void> _playOrFallBack(Source source, QString failureMessage);
    QCoro::Task<void> _playDefault(quint64 stopsAtCall);
    QCoro::Task<Outcome<>> _start(Source source, quint64 stopsAtCall);
    void _checkStarted(quint64 generation);
    void _onPlayerState(AudioPlayer::PlayerState state);
    QCoro::Task<void> _onInCall(bool inCall);

    std::unique_ptr<AudioPlayer> _player;
    PhoneCallStateMgr &_phoneCalls;
    TimerFactory _newTimer;
    std::unique_ptr<SingleShotTimer> _startCheck;
    ReactiveProperty<AudioStreamState> _state{AudioStreamState::initial};
    SubscriptionGroup _subscriptions;
    // Counts the stops: a start that sees it move while it waits was cancelled.
    quint64 _stops = 0;
    // Counts the sounds started: the start check of an older one does nothing.
    quint64 _playGeneration = 0;
    QObject _context;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

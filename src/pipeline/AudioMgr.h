#pragma once

#include "core/ReactiveProperty.h"
#include "core/SubscriptionGroup.h"
#include "pipeline/AudioStreamState.h"
#include "platform/AudioPlayer.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

// Plays one sound at a time on its own audio player and publishes the state:
// playing, stopped (ended or stopped), error.
class AudioMgr
{
public:
    static const QString defaultSoundName;

    // A new player from HardwareServiceFactory.
    AudioMgr();
    explicit AudioMgr(std::unique_ptr<AudioPlayer> player);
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
    QCoro::Task<void> playDefaultSound();
    QCoro::Task<void> stop();

    QCoro::Task<void> dispose();
    bool isDisposed() const { return _subscriptions.isDisposed(); }

private:
    QCoro::Task<Outcome<>> _start(QString assetPath);
    void _onPlayerState(AudioPlayer::PlayerState state);

    std::unique_ptr<AudioPlayer> _player;
    ReactiveProperty<AudioStreamState> _state{AudioStreamState::initial};
    SubscriptionGroup _subscriptions;
    QObject _context;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

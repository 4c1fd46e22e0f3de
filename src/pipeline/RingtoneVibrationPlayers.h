#pragma once

#include "core/Stream.h"
#include "pipeline/AudioStreamState.h"
#include "platform/SystemVolume.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// The ringtone queue's view of its audio player (an AudioMgr of its own).
class RingtoneAudioPlayer
{
public:
    virtual ~RingtoneAudioPlayer() = default;
    virtual QCoro::Task<void> init() = 0;
    // The current state first, then every change.
    virtual Stream<AudioStreamState> audioStateStream() const = 0;
    // The state now, ahead of the stream's late deliveries.
    virtual AudioStreamState audioState() const = 0;
    // Each returns once the sound has started (or failed to).
    virtual QCoro::Task<void> playByAssetName(std::optional<QString> name) = 0;
    virtual QCoro::Task<void> playByAudioBytes(std::optional<QByteArray> bytes) = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual QCoro::Task<void> dispose() = 0;
};

// The queue's view of its vibration player (a VibrationMgr).
class RingtoneVibrationPlayer
{
public:
    virtual ~RingtoneVibrationPlayer() = default;
    // Each returns once the vibration is under way; its end comes on the
    // finished stream, also when there is no vibrator.
    virtual QCoro::Task<void> vibrateNotification() = 0;
    virtual QCoro::Task<void> vibrateInCall() = 0;
    virtual Stream<std::monostate> vibrationFinishedStream() const = 0;
    virtual void closeFinishedStream() = 0;
};

// Everything the queue plays on, handed in so that tests can use fakes.
struct RingtoneVibrationPlayers
{
    std::unique_ptr<RingtoneAudioPlayer> audio;
    std::unique_ptr<RingtoneVibrationPlayer> vibration;
    // None leaves the volume alone.
    std::shared_ptr<SystemVolume> volume;
    // The in-call flag of the phone-call state.
    std::function<bool()> isInCall;
    std::function<QDateTime()> now;

    // The platform's own: a new AudioMgr, a VibrationMgr on the platform's
    // vibration wrapper, the system volume, the phone-call state, the clock.
    static RingtoneVibrationPlayers platform();
};

#pragma once

#include "core/Outcome.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

// One platform audio player, owned by whoever asked HardwareServiceFactory
// for it. It plays one source at a time and reports its state changes.
class AudioPlayer : public QObject
{
    Q_OBJECT

public:
    enum class PlayerState { stopped, playing, paused, completed, disposed };
    Q_ENUM(PlayerState)

    using QObject::QObject;

    // Resources are released after each playback: a sound plays once.
    virtual QCoro::Task<void> setReleaseModeRelease() = 0;
    // Starts the sound asset of that path under the application's assets
    // ("sound/normal.wav"); a failure when it cannot be played.
    virtual QCoro::Task<Outcome<>> playAsset(QString assetPath) = 0;
    // Starts a sound held in memory, of that MIME type ("audio/mpeg"); a
    // failure when the bytes cannot be played.
    virtual QCoro::Task<Outcome<>> playBytes(QByteArray bytes, QString mimeType) = 0;
    virtual QCoro::Task<void> stop() = 0;
    // The playback position in milliseconds, none when unknown.
    virtual std::optional<qint64> position() const = 0;
    virtual QCoro::Task<void> dispose() = 0;

    // A player of one sound held in memory, with pause and seek (a sound
    // played for a listener, not an alert):
    // Sets the source without starting it; the duration is known once this
    // answers. A failure when the bytes cannot be played.
    virtual QCoro::Task<Outcome<>> setSourceBytes(QByteArray bytes, QString mimeType) = 0;
    virtual PlayerState state() const = 0;
    // The length of the source in milliseconds, none until known.
    virtual std::optional<qint64> duration() const = 0;
    // Plays the source set from its position: where it was paused or sought
    // to, else its beginning.
    virtual QCoro::Task<void> resume() = 0;
    virtual QCoro::Task<void> pause() = 0;
    virtual QCoro::Task<void> seek(qint64 positionMs) = 0;

signals:
    void stateChanged(AudioPlayer::PlayerState state);
    void durationChanged(qint64 durationMs);
    void positionChanged(qint64 positionMs);
};

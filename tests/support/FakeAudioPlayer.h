#pragma once

#include "core/Completer.h"
#include "platform/AudioPlayer.h"

#include <QByteArrayList>
#include <QStringList>
#include <memory>

namespace testsupport {

// An audio player that plays nothing: it records what it was asked and
// reports the states the test makes it report.
class FakeAudioPlayer : public AudioPlayer
{
    Q_OBJECT

public:
    QCoro::Task<void> setReleaseModeRelease() override;
    QCoro::Task<Outcome<>> playAsset(QString assetPath) override;
    QCoro::Task<Outcome<>> playBytes(QByteArray bytes, QString mimeType) override;
    QCoro::Task<void> stop() override;
    std::optional<qint64> position() const override { return currentPosition; }
    QCoro::Task<void> dispose() override;

    // A source set plays from its position, which moves only when the test
    // moves it (advance) or a seek does.
    QCoro::Task<Outcome<>> setSourceBytes(QByteArray bytes, QString mimeType) override;
    PlayerState state() const override { return currentState; }
    std::optional<qint64> duration() const override { return currentDuration; }
    QCoro::Task<void> resume() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> seek(qint64 positionMs) override;

    // The end of the sound, as the platform reports it.
    void finish()
    {
        currentState = PlayerState::completed;
        emit stateChanged(PlayerState::completed);
    }
    // Playing goes on for that long.
    void advance(qint64 ms);
    // From now on each play waits until releaseStart().
    void holdStarts() { _hold = std::make_shared<Completer<bool>>(); }
    void releaseStart();

    QStringList played;
    // The bytes played, as "<mime type>:<bytes>".
    QStringList playedBytes;
    // Asset paths that fail to play.
    QStringList failing;
    // Bytes that fail to play.
    QByteArrayList undecodable;
    std::optional<qint64> currentPosition = 100;
    PlayerState currentState = PlayerState::stopped;
    // The duration a source set reports.
    std::optional<qint64> sourceDuration = 4000;
    std::optional<qint64> currentDuration;
    // The source set, as "<mime type>:<bytes>".
    QString source;
    // Where each resume started.
    QList<qint64> resumedAt;
    // How long setting the release mode (the player's set-up) takes.
    int setupDelayMs = 0;
    // When set, the set-up also waits until it is completed.
    std::shared_ptr<Completer<bool>> setupHold;
    bool releaseMode = false;
    int stops = 0;
    bool disposed = false;

private:
    QCoro::Task<Outcome<>> _start(QString what, bool fails);

    std::shared_ptr<Completer<bool>> _hold;
};

} // namespace testsupport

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

    // The end of the sound, as the platform reports it.
    void finish() { emit stateChanged(PlayerState::completed); }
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

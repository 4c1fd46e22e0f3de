#pragma once

#include "platform/AudioPlayer.h"

#include <QStringList>

namespace testsupport {

// An audio player that plays nothing: it records what it was asked and
// reports the states the test makes it report.
class FakeAudioPlayer : public AudioPlayer
{
    Q_OBJECT

public:
    QCoro::Task<void> setReleaseModeRelease() override;
    QCoro::Task<Outcome<>> playAsset(QString assetPath) override;
    QCoro::Task<void> stop() override;
    std::optional<qint64> position() const override { return currentPosition; }
    QCoro::Task<void> dispose() override;

    // The end of the sound, as the platform reports it.
    void finish() { emit stateChanged(PlayerState::completed); }

    QStringList played;
    // Asset paths that fail to play.
    QStringList failing;
    std::optional<qint64> currentPosition = 100;
    bool releaseMode = false;
    int stops = 0;
    bool disposed = false;
};

} // namespace testsupport

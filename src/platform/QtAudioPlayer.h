#pragma once

#include "platform/AudioPlayer.h"

#include <QPointer>

class QAudioOutput;
class QMediaPlayer;

// An AudioPlayer over QMediaPlayer and the default audio output. Assets are
// read from the resources under ":/assets/".
class QtAudioPlayer : public AudioPlayer
{
    Q_OBJECT

public:
    // How long a source may take to load before playing counts as failed.
    static constexpr int loadTimeoutMs = 5000;

    explicit QtAudioPlayer(QObject *parent = nullptr);
    ~QtAudioPlayer() override;

    QCoro::Task<void> setReleaseModeRelease() override;
    QCoro::Task<Outcome<>> playAsset(QString assetPath) override;
    QCoro::Task<void> stop() override;
    std::optional<qint64> position() const override;
    QCoro::Task<void> dispose() override;

private:
    QPointer<QMediaPlayer> _player;
    QPointer<QAudioOutput> _output;
};

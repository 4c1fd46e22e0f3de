#pragma once

#include "platform/AudioPlayer.h"

#include <QPointer>
#include <QUrl>

class QAudioOutput;
class QBuffer;
class QMediaPlayer;
class QTemporaryFile;

// An AudioPlayer over QMediaPlayer and the default audio output. Assets are
// read from the resources under ":/assets/". The media player (and with it
// the multimedia back end and its codecs) is made when a sound first plays,
// not with the object, which exists from the start of the program.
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
    QCoro::Task<Outcome<>> playBytes(QByteArray bytes, QString mimeType) override;
    QCoro::Task<void> stop() override;
    std::optional<qint64> position() const override;
    QCoro::Task<void> dispose() override;

    QCoro::Task<Outcome<>> setSourceBytes(QByteArray bytes, QString mimeType) override;
    PlayerState state() const override { return _state; }
    std::optional<qint64> duration() const override;
    QCoro::Task<void> resume() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> seek(qint64 positionMs) override;

private:
    // Sets the source (a device when given) and waits for it to load.
    QCoro::Task<Outcome<>> _load(QUrl source, QBuffer *device, QString what);
    // _load, then starts it.
    QCoro::Task<Outcome<>> _play(QUrl source, QBuffer *device, QString what);
    void _setState(PlayerState state);
    // The media player, made on first use; null once disposed.
    QMediaPlayer *_playerForUse();
    // Drops the media player after a failed source; the next play makes one.
    void _discardPlayer();

    bool _disposed = false;
    int _loops = -1;
    PlayerState _state = PlayerState::stopped;
    // Where resume starts: the position of the pause or of a seek since.
    qint64 _resumeAt = 0;
    // Inside resume's stop and start again, which nobody is told of.
    bool _restarting = false;

    QPointer<QMediaPlayer> _player;
    QPointer<QAudioOutput> _output;
    // The bytes being played; the player reads them while it plays.
    QPointer<QBuffer> _buffer;
    // The bytes of setSourceBytes, played from a file: resume restarts the
    // back end's reading, which a device source answers with its end.
    QPointer<QTemporaryFile> _file;
};

#pragma once

#include "platform/AudioPlayer.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <memory>

class QAudioOutput;
class QBuffer;
class QMediaPlayer;
class QTemporaryFile;

// The QMediaPlayer of one QtAudioPlayer, on a thread of its own: GStreamer's
// pulse sink waits without limit for a sound server that does not answer,
// and the user-interface thread must never wait with it. Its operations run
// on its thread, called there by queued calls; all it reports goes back as
// signals.
class QtMediaWorker : public QObject
{
    Q_OBJECT

public:
    enum class SourceKind {
        // A resource or file URL.
        url,
        // Bytes read from memory; the URL only names their type ("sound.mp3").
        device,
        // Bytes written to a temporary file of the URL's suffix first: a
        // player that pauses and restarts reads them again, which a device
        // answers with its end.
        file,
    };

    // `latest`: the newest load the owner waits for; an older one is skipped
    // or, once it has loaded, dropped.
    static constexpr int positionPollMs = 50;

    explicit QtMediaWorker(std::shared_ptr<std::atomic<quint64>> latest);
    ~QtMediaWorker() override;

    void setLoops(int loops);
    // Sets the source, waits for it to load and answers with `loaded`; plays
    // it when asked to.
    void load(quint64 request, SourceKind kind, QUrl url, QByteArray bytes, bool play);
    // A load the owner stopped waiting for: its player goes.
    void abandon(quint64 request);
    // From where it was paused or sought to, else from the start.
    void resume();
    void pause();
    void seek(qint64 positionMs);
    // `quietly`: nobody is told of it (the next sound is about to start).
    void stop(bool quietly);
    // Drops the media player and ends the thread.
    void shutDown();

signals:
    // `error` is empty when the source loaded; `durationMs` is 0 when unknown.
    void loaded(quint64 request, QString error, qint64 durationMs);
    void stateChanged(AudioPlayer::PlayerState state);
    void durationChanged(qint64 durationMs);
    void positionChanged(qint64 positionMs);
    // The position now, at a change of state and while it plays; nobody is
    // told of it.
    void positionRead(qint64 positionMs);

private:
    QMediaPlayer *_playerForUse();
    void _finishLoad();
    void _discardPlayer();
    void _setState(AudioPlayer::PlayerState state);

    std::shared_ptr<std::atomic<quint64>> _latest;
    int _loops = -1;
    AudioPlayer::PlayerState _state = AudioPlayer::PlayerState::stopped;
    qint64 _resumeAt = 0;
    // Inside resume's stop and start again, or a quiet stop: nobody is told.
    bool _restarting = false;
    // The load being waited for, 0 when none.
    quint64 _loading = 0;
    bool _playWhenLoaded = false;
    bool _settingSource = false;
    QTimer _positionPoll;
    QString _loadError;
    QMetaObject::Connection _loadErrors;

    QPointer<QMediaPlayer> _player;
    QPointer<QAudioOutput> _output;
    // The bytes being played; the player reads them while it plays.
    QPointer<QBuffer> _buffer;
    QPointer<QTemporaryFile> _file;
};

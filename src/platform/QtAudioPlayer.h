#pragma once

#include "platform/AudioPlayer.h"
#include "platform/QtMediaWorker.h"

#include <QPointer>
#include <QUrl>
#include <atomic>
#include <memory>

class QThread;

template <typename T>
class Completer;

// An AudioPlayer over QMediaPlayer and the default audio output. Assets are
// read from the resources under ":/assets/". The media player lives on a
// thread of its own (made when a sound first plays, not with the object,
// which exists from the start of the program): the multimedia back end may
// wait without limit for a sound server that does not answer, and this
// object never waits for that thread. A source that does not load within its
// limit fails, and while that thread is still held up every new source fails
// at once.
class QtAudioPlayer : public AudioPlayer
{
    Q_OBJECT

public:
    // How long a source may take to load before playing counts as failed.
    static constexpr int loadTimeoutMs = 5000;
    // How long dispose lets the media thread take to end; one held up by the
    // sound server is left to end by itself.
    static constexpr int threadEndWaitMs = 1000;

    explicit QtAudioPlayer(QObject *parent = nullptr);
    ~QtAudioPlayer() override;

    QCoro::Task<void> setReleaseModeRelease() override;
    QCoro::Task<Outcome<>> playAsset(QString assetPath) override;
    QCoro::Task<Outcome<>> playBytes(QByteArray bytes, QString mimeType) override;
    QCoro::Task<void> stop() override;
    // Stops without telling anyone: another sound is about to start.
    void stopQuietly();
    std::optional<qint64> position() const override;
    QCoro::Task<void> dispose() override;

    QCoro::Task<Outcome<>> setSourceBytes(QByteArray bytes, QString mimeType) override;
    PlayerState state() const override { return _state; }
    std::optional<qint64> duration() const override;
    QCoro::Task<void> resume() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> seek(qint64 positionMs) override;

private:
    // Hands the source to the media thread and waits, within the limit, for
    // it to load (and start, when `play`).
    QCoro::Task<Outcome<>> _load(QtMediaWorker::SourceKind kind, QUrl url, QByteArray bytes, QString what,
                                 bool play);
    void _onLoaded(quint64 request, const QString &error, qint64 durationMs);
    // The media thread's worker, made on first use; null once disposed.
    QtMediaWorker *_workerForUse();
    template <typename Call>
    void _post(Call call);
    void _setState(PlayerState state);
    void _endThread();

    bool _disposed = false;
    int _loops = -1;
    PlayerState _state = PlayerState::stopped;
    qint64 _position = 0;
    qint64 _duration = 0;

    QPointer<QThread> _thread;
    QtMediaWorker *_worker = nullptr;
    bool _endAsked = false;
    // The newest load: the media thread skips or drops older ones.
    std::shared_ptr<std::atomic<quint64>> _latest = std::make_shared<std::atomic<quint64>>(0);
    quint64 _requests = 0;
    // The load waited for now, and its answer: none for a source that
    // loaded, else why it did not.
    quint64 _waitedFor = 0;
    std::shared_ptr<Completer<std::optional<QString>>> _answer;
    // A load ran out of time and the media thread has not answered since:
    // it is held up, most likely by the sound server.
    bool _threadHeldUp = false;
};

#include "platform/QtAudioPlayer.h"

#include "core/Completer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMimeDatabase>
#include <QThread>
#include <QTimer>

namespace {

// The name only tells the back end the type; the bytes are what it reads.
QUrl typeHint(const QString &mimeType)
{
    const QString suffix = QMimeDatabase().mimeTypeForName(mimeType).preferredSuffix();
    return QUrl(QStringLiteral("sound.") + (suffix.isEmpty() ? QStringLiteral("bin") : suffix));
}

} // namespace

QtAudioPlayer::QtAudioPlayer(QObject *parent) : AudioPlayer(parent) {}

QtAudioPlayer::~QtAudioPlayer()
{
    QPointer<QThread> thread = _thread;
    _endThread();
    // Not waited for while the event loop runs: a thread held up by the
    // sound server ends by itself once it is let go, and then goes. With no
    // event loop left (the program ends) it gets a moment to put its media
    // away, and is left behind if it does not.
    if (thread && !thread->isFinished() && QThread::currentThread()->loopLevel() == 0)
        thread->wait(QDeadlineTimer(threadEndWaitMs / 2));
}

QtMediaWorker *QtAudioPlayer::_workerForUse()
{
    if (_disposed || _endAsked)
        return nullptr;
    if (_worker)
        return _worker;
    _thread = new QThread;
    _thread->setObjectName(QStringLiteral("Media player"));
    _worker = new QtMediaWorker(_latest);
    _worker->moveToThread(_thread);
    connect(_thread, &QThread::finished, _worker, &QObject::deleteLater);
    connect(_thread, &QThread::finished, _thread, &QObject::deleteLater);
    connect(_worker, &QtMediaWorker::loaded, this, &QtAudioPlayer::_onLoaded);
    connect(_worker, &QtMediaWorker::stateChanged, this, [this](PlayerState state) {
        if (!_disposed)
            _setState(state);
    });
    connect(_worker, &QtMediaWorker::durationChanged, this, [this](qint64 ms) {
        _duration = ms;
        if (!_disposed)
            emit durationChanged(ms);
    });
    connect(_worker, &QtMediaWorker::positionChanged, this, [this](qint64 ms) {
        _position = ms;
        if (!_disposed)
            emit positionChanged(ms);
    });
    connect(_worker, &QtMediaWorker::positionRead, this, [this](qint64 ms) { _position = ms; });
    _thread->start();
    if (_loops != -1)
        _post([loops = _loops](QtMediaWorker *w) { w->setLoops(loops); });
    return _worker;
}

template <typename Call>
void QtAudioPlayer::_post(Call call)
{
    if (!_worker || _endAsked)
        return;
    QMetaObject::invokeMethod(_worker, [worker = _worker, call = std::move(call)]() mutable { call(worker); },
                              Qt::QueuedConnection);
}

void QtAudioPlayer::_endThread()
{
    if (!_worker || _endAsked)
        return;
    // Before the shut-down is posted: from then on the media thread may end
    // and delete the worker at any moment.
    disconnect(_worker, nullptr, this, nullptr);
    _post([](QtMediaWorker *w) { w->shutDown(); });
    _endAsked = true;
}

void QtAudioPlayer::_setState(PlayerState state)
{
    _state = state;
    emit stateChanged(state);
}

QCoro::Task<void> QtAudioPlayer::setReleaseModeRelease()
{
    _loops = 1;
    _post([](QtMediaWorker *w) { w->setLoops(1); });
    co_return;
}

QCoro::Task<Outcome<>> QtAudioPlayer::playAsset(QString assetPath)
{
    const QString file = QStringLiteral(":/assets/") + assetPath;
    if (!QFile::exists(file))
        co_return Outcome<>::failure(QStringLiteral("No sound asset ") + assetPath);
    co_return co_await _load(QtMediaWorker::SourceKind::url, QUrl(QStringLiteral("qrc") + file), {}, assetPath, true);
}

QCoro::Task<Outcome<>> QtAudioPlayer::playBytes(QByteArray bytes, QString mimeType)
{
    if (bytes.isEmpty())
        co_return Outcome<>::failure(QStringLiteral("No sound bytes"));
    co_return co_await _load(QtMediaWorker::SourceKind::device, typeHint(mimeType), std::move(bytes),
                             QStringLiteral("the sound bytes (") + mimeType + QStringLiteral(")"), true);
}

QCoro::Task<Outcome<>> QtAudioPlayer::setSourceBytes(QByteArray bytes, QString mimeType)
{
    if (bytes.isEmpty())
        co_return Outcome<>::failure(QStringLiteral("No sound bytes"));
    co_return co_await _load(QtMediaWorker::SourceKind::file, typeHint(mimeType), std::move(bytes),
                             QStringLiteral("the sound bytes (") + mimeType + QStringLiteral(")"), false);
}

QCoro::Task<Outcome<>> QtAudioPlayer::_load(QtMediaWorker::SourceKind kind, QUrl url, QByteArray bytes, QString what,
                                            bool play)
{
    QtMediaWorker *worker = _workerForUse();
    if (!worker)
        co_return Outcome<>::failure(QStringLiteral("The player is disposed"));
    if (_threadHeldUp)
        co_return Outcome<>::failure(QStringLiteral("Cannot play ") + what +
                                     QStringLiteral(": the media player is still held up by an earlier sound"));
    // One load at a time: a newer one ends the wait of the one before.
    if (_answer)
        _answer->complete(QStringLiteral("Another sound took its place"));
    const quint64 request = ++_requests;
    _latest->store(request);
    _waitedFor = request;
    const auto answer = std::make_shared<Completer<std::optional<QString>>>();
    _answer = answer;
    _post([request, kind, url, bytes = std::move(bytes), play](QtMediaWorker *w) mutable {
        w->load(request, kind, std::move(url), std::move(bytes), play);
    });
    QPointer<QtAudioPlayer> self(this);
    QTimer::singleShot(loadTimeoutMs, this, [this, request, answer] {
        if (answer->isCompleted())
            return;
        // No sound may start from it later.
        if (_latest->load() == request)
            _latest->store(++_requests);
        _threadHeldUp = true;
        _post([request](QtMediaWorker *w) { w->abandon(request); });
        answer->complete(QStringLiteral("timed out"));
    });
    const std::optional<QString> error = co_await answer->future();
    if (!self)
        co_return Outcome<>::failure(QStringLiteral("The player is gone"));
    if (_answer == answer)
        _answer.reset();
    if (_disposed)
        co_return Outcome<>::failure(QStringLiteral("The player is disposed"));
    if (error)
        co_return Outcome<>::failure(QStringLiteral("Cannot play ") + what + QStringLiteral(": ") + *error);
    co_return Outcome<>::success();
}

void QtAudioPlayer::_onLoaded(quint64 request, const QString &error, qint64 durationMs)
{
    // Any answer shows the media thread runs again.
    _threadHeldUp = false;
    if (request != _waitedFor || !_answer)
        return;
    if (error.isEmpty()) {
        _duration = durationMs;
        _position = 0;
        _answer->complete(std::nullopt);
    } else {
        _duration = 0;
        _position = 0;
        _answer->complete(error);
    }
}

std::optional<qint64> QtAudioPlayer::duration() const
{
    if (_duration <= 0)
        return std::nullopt;
    return _duration;
}

QCoro::Task<void> QtAudioPlayer::resume()
{
    // The media thread knows its state; ours may still wait for a stop it
    // has not reported yet.
    _post([](QtMediaWorker *w) { w->resume(); });
    co_return;
}

QCoro::Task<void> QtAudioPlayer::pause()
{
    _post([](QtMediaWorker *w) { w->pause(); });
    co_return;
}

QCoro::Task<void> QtAudioPlayer::seek(qint64 positionMs)
{
    _post([positionMs](QtMediaWorker *w) { w->seek(positionMs); });
    co_return;
}

QCoro::Task<void> QtAudioPlayer::stop()
{
    _post([](QtMediaWorker *w) { w->stop(false); });
    co_return;
}

void QtAudioPlayer::stopQuietly()
{
    _post([](QtMediaWorker *w) { w->stop(true); });
    _state = PlayerState::stopped;
    _position = 0;
}

std::optional<qint64> QtAudioPlayer::position() const
{
    if (_disposed)
        return std::nullopt;
    return _position;
}

QCoro::Task<void> QtAudioPlayer::dispose()
{
    if (_disposed)
        co_return;
    _disposed = true;
    if (_answer)
        _answer->complete(QStringLiteral("The player is disposed"));
    QPointer<QThread> thread = _thread;
    const bool running = _worker && !_endAsked;
    _endThread();
    _setState(PlayerState::disposed);
    if (!running || !thread)
        co_return;
    // A little time for the thread to end, without waiting on it: one held
    // up by the sound server is left to end by itself.
    // Neither hangs on this object, which may go meanwhile.
    const auto ended = std::make_shared<Completer<bool>>();
    connect(thread, &QThread::finished, thread, [ended] { ended->complete(true); });
    QTimer::singleShot(threadEndWaitMs, [ended] { ended->complete(false); });
    co_await ended->future();
}

#include "platform/QtAudioPlayer.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QMediaPlayer>
#include <QMimeDatabase>
#include <QScopeGuard>
#include <QTemporaryFile>

QtAudioPlayer::QtAudioPlayer(QObject *parent) : AudioPlayer(parent) {}

QMediaPlayer *QtAudioPlayer::_playerForUse()
{
    if (_disposed || _player)
        return _player;
    _player = new QMediaPlayer(this);
    _output = new QAudioOutput(this);
    _player->setAudioOutput(_output);
    if (_loops != -1)
        _player->setLoops(_loops);
    connect(_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        if (_restarting)
            return;
        switch (state) {
        case QMediaPlayer::PlayingState:
            _setState(PlayerState::playing);
            break;
        case QMediaPlayer::PausedState:
            _setState(PlayerState::paused);
            break;
        case QMediaPlayer::StoppedState:
            _resumeAt = 0;
            if (_player && _player->mediaStatus() == QMediaPlayer::EndOfMedia)
                _setState(PlayerState::completed);
            else
                _setState(PlayerState::stopped);
            break;
        }
    });
    // The back end may report the stop before the end of the media: the end
    // still reads as completed.
    connect(_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia && !_restarting && _state != PlayerState::completed) {
            _resumeAt = 0;
            _setState(PlayerState::completed);
        }
    });
    connect(_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) { emit durationChanged(ms); });
    connect(_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        if (!_restarting)
            emit positionChanged(ms);
    });
    return _player;
}

void QtAudioPlayer::_setState(PlayerState state)
{
    _state = state;
    emit stateChanged(state);
}

QtAudioPlayer::~QtAudioPlayer() = default;

void QtAudioPlayer::_discardPlayer()
{
    // A source that failed may still report errors later (GStreamer posts
    // more than one), which would fail the next source, often the default
    // sound: the next source gets a fresh player.
    if (_player) {
        disconnect(_player, nullptr, this, nullptr);
        _player->stop();
        _player->deleteLater();
    }
    if (_output)
        _output->deleteLater();
    _player = nullptr;
    _output = nullptr;
}

QCoro::Task<void> QtAudioPlayer::setReleaseModeRelease()
{
    _loops = 1;
    if (_player)
        _player->setLoops(1);
    co_return;
}

QCoro::Task<Outcome<>> QtAudioPlayer::playAsset(QString assetPath)
{
    const QString file = QStringLiteral(":/assets/") + assetPath;
    if (!QFile::exists(file))
        co_return Outcome<>::failure(QStringLiteral("No sound asset ") + assetPath);
    co_return co_await _play(QUrl(QStringLiteral("qrc") + file), nullptr, assetPath);
}

QCoro::Task<Outcome<>> QtAudioPlayer::playBytes(QByteArray bytes, QString mimeType)
{
    if (bytes.isEmpty())
        co_return Outcome<>::failure(QStringLiteral("No sound bytes"));
    auto *buffer = new QBuffer(this);
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    // The name only tells the back end the type; the bytes are what it reads.
    const QString suffix = QMimeDatabase().mimeTypeForName(mimeType).preferredSuffix();
    const QUrl hint(QStringLiteral("sound.") + (suffix.isEmpty() ? QStringLiteral("bin") : suffix));
    co_return co_await _play(hint, buffer, QStringLiteral("the sound bytes (") + mimeType + QStringLiteral(")"));
}

QCoro::Task<Outcome<>> QtAudioPlayer::_play(QUrl source, QBuffer *device, QString what)
{
    Outcome<> loaded = co_await _load(std::move(source), device, what);
    if (loaded.ok() && _player)
        _player->play();
    co_return loaded;
}

QCoro::Task<Outcome<>> QtAudioPlayer::_load(QUrl source, QBuffer *device, QString what)
{
    QPointer<QMediaPlayer> player = _playerForUse();
    if (!player) {
        delete device;
        co_return Outcome<>::failure(QStringLiteral("The player is disposed"));
    }
    player->stop();
    // The player keeps reporting the error of an earlier source: only one
    // raised while this source loads counts.
    auto loadError = std::make_shared<QString>();
    const auto errors = connect(player, &QMediaPlayer::errorOccurred, this,
                                [loadError](QMediaPlayer::Error, const QString &text) { *loadError = text; });
    const auto disconnectErrors = qScopeGuard([errors] { QObject::disconnect(errors); });
    if (device)
        player->setSourceDevice(device, source);
    else
        player->setSource(source);
    // The bytes of the sound before stay until the player has let go of them.
    if (_buffer)
        _buffer->deleteLater();
    _buffer = device;

    while (player && player->mediaStatus() == QMediaPlayer::LoadingMedia) {
        const auto status = co_await qCoro(player.data(), &QMediaPlayer::mediaStatusChanged,
                                           std::chrono::milliseconds(loadTimeoutMs));
        // Gone with this player: nothing of it may be touched any more.
        if (!player)
            break;
        if (!status) {
            _discardPlayer();
            co_return Outcome<>::failure(QStringLiteral("Loading ") + what + QStringLiteral(" timed out"));
        }
    }
    if (!player)
        co_return Outcome<>::failure(QStringLiteral("The player is disposed"));
    if (player->mediaStatus() == QMediaPlayer::InvalidMedia || !loadError->isEmpty()) {
        const QString failure = QStringLiteral("Cannot play ") + what + QStringLiteral(": ") +
                                (loadError->isEmpty() ? player->errorString() : *loadError);
        _discardPlayer();
        co_return Outcome<>::failure(failure);
    }
    co_return Outcome<>::success();
}

QCoro::Task<Outcome<>> QtAudioPlayer::setSourceBytes(QByteArray bytes, QString mimeType)
{
    if (bytes.isEmpty())
        co_return Outcome<>::failure(QStringLiteral("No sound bytes"));
    if (_disposed)
        co_return Outcome<>::failure(QStringLiteral("The player is disposed"));
    const QString suffix = QMimeDatabase().mimeTypeForName(mimeType).preferredSuffix();
    auto *file = new QTemporaryFile(QDir::tempPath() + QStringLiteral("/korimba-sound-XXXXXX.") +
                                        (suffix.isEmpty() ? QStringLiteral("bin") : suffix),
                                    this);
    if (!file->open() || file->write(bytes) != bytes.size() || !file->flush()) {
        delete file;
        co_return Outcome<>::failure(QStringLiteral("Cannot keep the sound bytes in a file"));
    }
    // The file before stays until the player has let go of it.
    if (_file)
        _file->deleteLater();
    _file = file;
    _resumeAt = 0;
    Outcome<> loaded = co_await _load(QUrl::fromLocalFile(file->fileName()), nullptr,
                                      QStringLiteral("the sound bytes (") + mimeType + QStringLiteral(")"));
    co_return loaded;
}

std::optional<qint64> QtAudioPlayer::duration() const
{
    if (!_player || _player->duration() <= 0)
        return std::nullopt;
    return _player->duration();
}

QCoro::Task<void> QtAudioPlayer::resume()
{
    QPointer<QMediaPlayer> player = _player;
    if (!player || _state == PlayerState::playing)
        co_return;
    const qint64 from = _resumeAt;
    // Started again where it stands: GStreamer's pulse sink resumes a paused
    // stream at the end of what it had buffered, not where it was paused.
    if (player->playbackState() == QMediaPlayer::PausedState) {
        _restarting = true;
        player->stop();
        _restarting = false;
    }
    player->setPosition(from);
    player->play();
    player->setPosition(from);
}

QCoro::Task<void> QtAudioPlayer::pause()
{
    if (_player) {
        _resumeAt = _player->position();
        _player->pause();
    }
    co_return;
}

QCoro::Task<void> QtAudioPlayer::seek(qint64 positionMs)
{
    _resumeAt = std::max<qint64>(0, positionMs);
    if (_player)
        _player->setPosition(_resumeAt);
    co_return;
}

QCoro::Task<void> QtAudioPlayer::stop()
{
    if (_player)
        _player->stop();
    co_return;
}

std::optional<qint64> QtAudioPlayer::position() const
{
    if (_disposed)
        return std::nullopt;
    return _player ? _player->position() : 0;
}

QCoro::Task<void> QtAudioPlayer::dispose()
{
    _disposed = true;
    if (_player) {
        _player->stop();
        delete _player;
    }
    delete _output;
    delete _buffer;
    delete _file;
    _setState(PlayerState::disposed);
    co_return;
}

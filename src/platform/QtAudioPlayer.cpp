#include "platform/QtAudioPlayer.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QCoroSignal>
#include <QFile>
#include <QMediaPlayer>
#include <QMimeDatabase>
#include <QScopeGuard>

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
        switch (state) {
        case QMediaPlayer::PlayingState:
            emit stateChanged(PlayerState::playing);
            break;
        case QMediaPlayer::PausedState:
            emit stateChanged(PlayerState::paused);
            break;
        case QMediaPlayer::StoppedState:
            if (_player && _player->mediaStatus() == QMediaPlayer::EndOfMedia)
                emit stateChanged(PlayerState::completed);
            else
                emit stateChanged(PlayerState::stopped);
            break;
        }
    });
    return _player;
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
    player->play();
    co_return Outcome<>::success();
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
    emit stateChanged(PlayerState::disposed);
    co_return;
}

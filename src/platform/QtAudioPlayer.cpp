#include "platform/QtAudioPlayer.h"

#include <QAudioOutput>
#include <QCoroSignal>
#include <QFile>
#include <QMediaPlayer>
#include <QUrl>

QtAudioPlayer::QtAudioPlayer(QObject *parent)
    : AudioPlayer(parent), _player(new QMediaPlayer(this)), _output(new QAudioOutput(this))
{
    _player->setAudioOutput(_output);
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
}

QtAudioPlayer::~QtAudioPlayer() = default;

QCoro::Task<void> QtAudioPlayer::setReleaseModeRelease()
{
    if (_player)
        _player->setLoops(1);
    co_return;
}

QCoro::Task<Outcome<>> QtAudioPlayer::playAsset(QString assetPath)
{
    const QString file = QStringLiteral(":/assets/") + assetPath;
    if (!QFile::exists(file))
        co_return Outcome<>::failure(QStringLiteral("No sound asset ") + assetPath);
    if (!_player)
        co_return Outcome<>::failure(QStringLiteral("The player is disposed"));

    QPointer<QMediaPlayer> player = _player;
    player->stop();
    player->setSource(QUrl(QStringLiteral("qrc") + file));
    while (player && player->mediaStatus() == QMediaPlayer::LoadingMedia) {
        const auto status = co_await qCoro(player.data(), &QMediaPlayer::mediaStatusChanged,
                                           std::chrono::milliseconds(loadTimeoutMs));
        if (!status)
            co_return Outcome<>::failure(QStringLiteral("Loading ") + assetPath + QStringLiteral(" timed out"));
    }
    if (!player)
        co_return Outcome<>::failure(QStringLiteral("The player is disposed"));
    if (player->mediaStatus() == QMediaPlayer::InvalidMedia || player->error() != QMediaPlayer::NoError)
        co_return Outcome<>::failure(QStringLiteral("Cannot play ") + assetPath + QStringLiteral(": ") +
                                     player->errorString());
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
    if (!_player)
        return std::nullopt;
    return _player->position();
}

QCoro::Task<void> QtAudioPlayer::dispose()
{
    if (_player) {
        _player->stop();
        delete _player;
    }
    delete _output;
    emit stateChanged(PlayerState::disposed);
    co_return;
}

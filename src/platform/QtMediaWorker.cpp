#include "platform/QtMediaWorker.h"

#include <QAudioOutput>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QThread>
#include <QTemporaryFile>

QtMediaWorker::QtMediaWorker(std::shared_ptr<std::atomic<quint64>> latest)
    : _latest(std::move(latest)), _positionPoll(this)
{
    _positionPoll.setInterval(positionPollMs);
    connect(&_positionPoll, &QTimer::timeout, this, [this] {
        if (_player)
            emit positionRead(_player->position());
    });
}

// Its media objects are its children and go with it, on its thread.
QtMediaWorker::~QtMediaWorker() = default;

QMediaPlayer *QtMediaWorker::_playerForUse()
{
    if (_player)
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
            _setState(AudioPlayer::PlayerState::playing);
            break;
        case QMediaPlayer::PausedState:
            _setState(AudioPlayer::PlayerState::paused);
            break;
        case QMediaPlayer::StoppedState:
            _resumeAt = 0;
            if (_player && _player->mediaStatus() == QMediaPlayer::EndOfMedia)
                _setState(AudioPlayer::PlayerState::completed);
            else
                _setState(AudioPlayer::PlayerState::stopped);
            break;
        }
    });
    connect(_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (_loading && !_settingSource && status != QMediaPlayer::LoadingMedia) {
            _finishLoad();
            return;
        }
        // The back end may report the stop before the end of the media: the
        // end still reads as completed.
        if (status == QMediaPlayer::EndOfMedia && !_restarting && _state != AudioPlayer::PlayerState::completed) {
            _resumeAt = 0;
            _setState(AudioPlayer::PlayerState::completed);
        }
    });
    connect(_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) { emit durationChanged(ms); });
    connect(_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        if (!_restarting)
            emit positionChanged(ms);
    });
    return _player;
}

void QtMediaWorker::_setState(AudioPlayer::PlayerState state)
{
    _state = state;
    // The position as it plays, for the owner to read at any time.
    if (state == AudioPlayer::PlayerState::playing)
        _positionPoll.start();
    else
        _positionPoll.stop();
    emit positionRead(_player ? _player->position() : 0);
    emit stateChanged(state);
}

void QtMediaWorker::_discardPlayer()
{
    // A source that failed may still report errors later (GStreamer posts
    // more than one), which would fail the next source, often the default
    // sound: the next source gets a fresh player.
    // Later: this may run inside one of the player's own signals.
    if (_player) {
        disconnect(_player, nullptr, this, nullptr);
        _player->stop();
        _player->deleteLater();
    }
    if (_output)
        _output->deleteLater();
    _player = nullptr;
    _output = nullptr;
    _loading = 0;
    QObject::disconnect(_loadErrors);
}

void QtMediaWorker::setLoops(int loops)
{
    _loops = loops;
    if (_player)
        _player->setLoops(loops);
}

void QtMediaWorker::load(quint64 request, SourceKind kind, QUrl url, QByteArray bytes, bool play)
{
    // Given up on while this thread was held up: nobody waits for it.
    if (request != _latest->load()) {
        emit loaded(request, QStringLiteral("Superseded"), 0);
        return;
    }
    QMediaPlayer *player = _playerForUse();
    player->stop();
    QBuffer *device = nullptr;
    if (kind == SourceKind::device) {
        device = new QBuffer(this);
        device->setData(bytes);
        device->open(QIODevice::ReadOnly);
    } else if (kind == SourceKind::file) {
        const QString suffix = QFileInfo(url.path()).suffix();
        auto *file = new QTemporaryFile(QDir::tempPath() + QStringLiteral("/korimba-sound-XXXXXX.") + suffix, this);
        if (!file->open() || file->write(bytes) != bytes.size() || !file->flush()) {
            delete file;
            emit loaded(request, QStringLiteral("Cannot keep the sound bytes in a file"), 0);
            return;
        }
        // The file before stays until the player has let go of it.
        if (_file)
            _file->deleteLater();
        _file = file;
        url = QUrl::fromLocalFile(file->fileName());
    }
    // The player keeps reporting the error of an earlier source: only one
    // raised while this source loads counts.
    _loadError.clear();
    QObject::disconnect(_loadErrors);
    _loadErrors = connect(player, &QMediaPlayer::errorOccurred, this,
                          [this](QMediaPlayer::Error, const QString &text) { _loadError = text; });
    _loading = request;
    _playWhenLoaded = play;
    // Where a hung sound server holds this thread. What it reports on the
    // way (the old source's end) is not the new source's answer.
    _settingSource = true;
    if (device)
        player->setSourceDevice(device, url);
    else
        player->setSource(url);
    _settingSource = false;
    // The bytes of the sound before stay until the player has let go of them.
    if (_buffer)
        _buffer->deleteLater();
    _buffer = device;
    if (_loading == request && _player && _player->mediaStatus() != QMediaPlayer::LoadingMedia)
        _finishLoad();
}

void QtMediaWorker::_finishLoad()
{
    const quint64 request = std::exchange(_loading, 0);
    QObject::disconnect(_loadErrors);
    if (request != _latest->load()) {
        _discardPlayer();
        emit loaded(request, QStringLiteral("Superseded"), 0);
        return;
    }
    if (!_player || _player->mediaStatus() == QMediaPlayer::InvalidMedia || !_loadError.isEmpty()) {
        const QString error = !_loadError.isEmpty() ? _loadError
                              : _player          ? _player->errorString()
                                                 : QStringLiteral("The player is gone");
        _discardPlayer();
        emit loaded(request, error.isEmpty() ? QStringLiteral("Invalid media") : error, 0);
        return;
    }
    _resumeAt = 0;
    const qint64 duration = _player->duration();
    if (_playWhenLoaded)
        _player->play();
    emit loaded(request, QString(), duration);
}

void QtMediaWorker::abandon(quint64 request)
{
    if (_loading == request)
        _discardPlayer();
    // Whatever it finds, the answer tells the owner this thread runs again.
    emit loaded(request, QStringLiteral("Abandoned"), 0);
}

void QtMediaWorker::resume()
{
    QMediaPlayer *player = _player;
    if (!player || _state == AudioPlayer::PlayerState::playing)
        return;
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

void QtMediaWorker::pause()
{
    if (_player) {
        _resumeAt = _player->position();
        _player->pause();
    }
}

void QtMediaWorker::seek(qint64 positionMs)
{
    _resumeAt = std::max<qint64>(0, positionMs);
    if (_player)
        _player->setPosition(_resumeAt);
}

void QtMediaWorker::stop(bool quietly)
{
    if (!_player)
        return;
    _restarting = quietly;
    _player->stop();
    _restarting = false;
    if (quietly) {
        _resumeAt = 0;
        _state = AudioPlayer::PlayerState::stopped;
    }
}

void QtMediaWorker::shutDown()
{
    _discardPlayer();
    if (_buffer)
        _buffer->deleteLater();
    if (_file)
        _file->deleteLater();
    // What was left to deleteLater goes as the thread ends.
    thread()->quit();
}

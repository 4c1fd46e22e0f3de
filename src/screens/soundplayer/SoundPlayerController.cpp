#include "screens/soundplayer/SoundPlayerController.h"

#include <QAudioOutput>
#include <QDir>
#include <QMediaPlayer>
#include <QTemporaryFile>
#include <QUrl>
#include <algorithm>
#include <cmath>

SoundPlayerController::SoundPlayerController(QObject *parent) : QObject(parent) {}

SoundPlayerController::~SoundPlayerController()
{
    // A sound that plays stops with the widget.
    if (_player)
        _player->stop();
    delete _player;
    delete _output;
    delete _file;
}

void SoundPlayerController::setSource(const QByteArray &bytes)
{
    if (!_source.isEmpty() || bytes.isEmpty())
        return;
    _source = bytes;
    emit sourceChanged();

    _player = new QMediaPlayer(this);
    _output = new QAudioOutput(this);
    _player->setAudioOutput(_output);
    // Played from a file of its own: a resume after a pause restarts the
    // back end's reading, which a device source answers with its end.
    _file = new QTemporaryFile(this);
    _file->setFileTemplate(QDir::tempPath() + QStringLiteral("/korimba-sound-XXXXXX.mp3"));
    if (!_file->open() || _file->write(_source) != _source.size() || !_file->flush())
        return;
    connect(_player, &QMediaPlayer::durationChanged, this, [this](qint64 ms) {
        _duration = ms > 0 ? std::optional<qint64>(ms) : std::nullopt;
        emit timesChanged();
    });
    connect(_player, &QMediaPlayer::positionChanged, this, [this](qint64 ms) {
        // The end of the sound reads as stopped at zero.
        if ((_state == State::Stopped && ms != 0) || _restarting)
            return;
        _position = ms;
        emit timesChanged();
    });
    connect(_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia) {
            _setState(State::Stopped);
            _position = 0;
            emit timesChanged();
        }
    });
    connect(_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        switch (state) {
        case QMediaPlayer::PlayingState:
            _setState(State::Playing);
            break;
        case QMediaPlayer::PausedState:
            _setState(State::Paused);
            break;
        case QMediaPlayer::StoppedState:
            if (_state != State::None && !_restarting)
                _setState(State::Stopped);
            break;
        }
    });
    // Stored as "audio/mpeg" whatever the file was; the back end reads the
    // bytes to tell the format.
    _player->setSource(QUrl::fromLocalFile(_file->fileName()));
    _setState(State::Stopped);
    const qint64 duration = _player->duration();
    if (duration > 0)
        _duration = duration;
    _position = _player->position();
    emit timesChanged();
}

void SoundPlayerController::_setState(State state)
{
    if (_state == state)
        return;
    _state = state;
    emit playerStateChanged();
}

void SoundPlayerController::play()
{
    if (_state == State::None || _state == State::Playing || !_player)
        return;
    // A resume starts the sound again where the pause left it: GStreamer's
    // pulse sink resumes a paused stream at the end of what it had buffered.
    const qint64 from = _state == State::Paused ? _pausedAt : 0;
    if (_state == State::Paused) {
        _restarting = true;
        _player->stop();
        _restarting = false;
    }
    _player->setPosition(from);
    _player->play();
    _player->setPosition(from);
    _setState(State::Playing);
}

void SoundPlayerController::pause()
{
    if (_state != State::Playing || !_player)
        return;
    _pausedAt = _player->position();
    _player->pause();
    _setState(State::Paused);
}

void SoundPlayerController::stop()
{
    if (!canStop() || !_player)
        return;
    _setState(State::Stopped);
    _player->stop();
    _position = 0;
    emit timesChanged();
}

void SoundPlayerController::seek(double v)
{
    if (!_duration || !_player)
        return;
    _player->setPosition(std::llround(std::clamp(v, 0.0, 1.0) * double(*_duration)));
}

double SoundPlayerController::sliderValueFor(std::optional<qint64> positionMs, std::optional<qint64> durationMs)
{
    if (!positionMs || !durationMs || *positionMs < 1 || *positionMs >= *durationMs)
        return 0;
    return double(*positionMs) / double(*durationMs);
}

QString SoundPlayerController::formatSpan(qint64 ms)
{
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString SoundPlayerController::timeTextFor(std::optional<qint64> positionMs, std::optional<qint64> durationMs)
{
    if (positionMs)
        return formatSpan(*positionMs) + QStringLiteral(" / ") + (durationMs ? formatSpan(*durationMs) : QString());
    return durationMs ? formatSpan(*durationMs) : QString();
}

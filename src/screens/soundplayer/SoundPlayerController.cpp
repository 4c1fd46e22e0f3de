/*
 * Plays one sound given as bytes and reports its state, times and errors through signals.
 * setSource makes the player and _start hands it the bytes; until that succeeds the state stays
 * None and play does nothing. The player's reports and the ends of the coroutines both lead to
 * _setState, which starts the stall watch on entering Playing and cancels it on leaving. The
 * coroutines hold a QPointer because the controller may be destroyed while they wait.
 */
#include "screens/soundplayer/SoundPlayerController.h"

#include "core/LocalizationInitializer.h"
#include "core/QtSingleShotTimer.h"
#include "platform/HardwareServiceFactory.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

SoundPlayerController::SoundPlayerController(QObject *parent)
    : SoundPlayerController(std::make_unique<QtSingleShotTimer>(), parent)
{
}

SoundPlayerController::SoundPlayerController(std::unique_ptr<SingleShotTimer> stallTimer, QObject *parent)
    : QObject(parent), _stallTimer(std::move(stallTimer))
{
}

SoundPlayerController::~SoundPlayerController()
{
    if (!_player)
        return;
    // A sound that plays stops with the widget.
    disconnect(_player.get(), nullptr, this, nullptr);
    // Disconnected first, so that a state reported during dispose does not reach a half destroyed
    // controller.
    _player->dispose();
    // Deleted later by the event loop, so a call of the player still on the stack can finish.
    _player.release()->deleteLater();
}

void SoundPlayerController::setSource(const QByteArray &bytes)
{
    // The first sound that is not empty is kept for good, so the player is made and connected
    // once.
    if (!_source.isEmpty() || bytes.isEmpty())
        return;
    _source = bytes;
    emit sourceChanged();
    _player = HardwareServiceFactory::instance().createAudioPlayer();
    connect(_player.get(), &AudioPlayer::durationChanged, this, [this](qint64 ms) {
        // A length of zero or less counts as unknown: seek then does nothing and the slider stays
        // at 0.
        _duration = ms > 0 ? std::optional<qint64>(ms) : std::nullopt;
        emit timesChanged();
    });
    connect(_player.get(), &AudioPlayer::positionChanged, this, [this](qint64 ms) {
        // The end of the sound reads as stopped at zero.
        if (_state == State::Stopped && ms != 0)
            return;
        _position = ms;
        emit timesChanged();
    });
    connect(_player.get(), &AudioPlayer::stateChanged, this,
            [this](AudioPlayer::PlayerState state) { _onPlayerState(state); });
    _start();
}

QCoro::Task<void> SoundPlayerController::_start()
{
    QPointer<SoundPlayerController> self(this);
    // Stored as "audio/mpeg" whatever the file was; the player reads the
    // bytes to tell the format.
    const Outcome<> set = co_await _player->setSourceBytes(_source, QStringLiteral("audio/mpeg"));
    if (!self)
        co_return;
    // A source that cannot be set leaves the state at none: nothing plays.
    if (!set.ok()) {
        _setError(LocalizationInitializer::instance().appStrings().invalidSoundFile());
        co_return;
    }
    // Must come before the player's state is taken, since _onPlayerState ignores everything while
    // the state is None.
    _setState(State::Stopped);
    _onPlayerState(_player->state());
    _duration = _player->duration();
    _position = _player->position();
    emit timesChanged();
}

void SoundPlayerController::_onPlayerState(AudioPlayer::PlayerState state)
{
    // Until the source is set, the player's states are its own set-up.
    if (_state == State::None)
        return;
    switch (state) {
    case AudioPlayer::PlayerState::playing:
        _setState(State::Playing);
        break;
    case AudioPlayer::PlayerState::paused:
        _setState(State::Paused);
        break;
    case AudioPlayer::PlayerState::stopped:
        _setState(State::Stopped);
        break;
    case AudioPlayer::PlayerState::completed:
        // The end counts as a stop: play starts over.
        _setState(State::Stopped);
        _position = 0;
        emit timesChanged();
        break;
    case AudioPlayer::PlayerState::disposed:
        break;
    }
}

void SoundPlayerController::_setState(State state)
{
    // Playing can arrive twice, from the player's report and from the end of _play; the second
    // neither restarts the stall watch nor signals again.
    if (_state == state)
        return;
    _state = state;
    if (state == State::Playing)
        _watchPlay(_player ? _player->position() : std::nullopt);
    else
        _stallTimer->cancel();
    emit playerStateChanged();
}

void SoundPlayerController::_setError(const QString &text)
{
    if (_errorText == text)
        return;
    _errorText = text;
    emit errorTextChanged();
}

// Checks once, after stallTimeout, that the position has passed the start. From 4000, a position
// of 4200 is progress, while 4000 or an unknown position is a stall. An unknown start counts as 0.
void SoundPlayerController::_watchPlay(std::optional<qint64> from)
{
    _playedFrom = from;
    _stallTimer->start(stallTimeout, [this] {
        const std::optional<qint64> now = _player ? _player->position() : std::nullopt;
        if (_state == State::Playing && (!now || now.value_or(0) <= _playedFrom.value_or(0)))
            _onStalled();
    });
}

void SoundPlayerController::_onStalled()
{
    // _stop leaves the error text alone, so the message stays until the next play.
    _setError(LocalizationInitializer::instance().appStrings().invalidSoundFile());
    _stop();
}

void SoundPlayerController::play()
{
    if (_state != State::None && _state != State::Playing && _player) {
        // Tried again: the error stands only if it stalls again.
        _setError(QString());
        _play();
    }
}

QCoro::Task<void> SoundPlayerController::_play()
{
    QPointer<SoundPlayerController> self(this);
    // Paused: on from where it stands, which a seek since the pause moved.
    if (_state != State::Paused)
        co_await _player->seek(0);
    if (!self)
        co_return;
    co_await _player->resume();
    if (self)
        _setState(State::Playing);
}

void SoundPlayerController::pause()
{
    if (_state == State::Playing && _player)
        _pause();
}

QCoro::Task<void> SoundPlayerController::_pause()
{
    QPointer<SoundPlayerController> self(this);
    co_await _player->pause();
    if (self)
        _setState(State::Paused);
}

void SoundPlayerController::stop()
{
    if (canStop() && _player)
        _stop();
}

QCoro::Task<void> SoundPlayerController::_stop()
{
    QPointer<SoundPlayerController> self(this);
    co_await _player->stop();
    if (!self)
        co_return;
    // Stopped is set before the position: from then on a late report other than 0 is dropped and
    // cannot move the time off zero.
    _setState(State::Stopped);
    _position = 0;
    emit timesChanged();
}

void SoundPlayerController::seek(double v)
{
    if (!_duration || !_player)
        return;
    // The slider's fraction of the length: 0.25 of 10000 ms gives 2500, and 1.2 is held to the
    // end.
    const qint64 to = std::llround(std::clamp(v, 0.0, 1.0) * double(*_duration));
    // A seek back while playing is no stall.
    if (_state == State::Playing)
        _watchPlay(to);
    // The watch already counts from the target here. After a seek from 8000 to 2000, a position of
    // 2500 would otherwise lie below the old start and read as a stall.
    _player->seek(to);
}

// 1500 of 6000 ms gives 0.25. A position at or past the length gives 0, so a finished sound shows
// the slider at its start. The checks also rule out a division by zero, as the length must exceed
// a position of at least 1.
double SoundPlayerController::sliderValueFor(std::optional<qint64> positionMs, std::optional<qint64> durationMs)
{
    if (!positionMs || !durationMs || *positionMs < 1 || *positionMs >= *durationMs)
        return 0;
    return double(*positionMs) / double(*durationMs);
}

QString SoundPlayerController::formatSpan(qint64 ms)
{
    // Part seconds are cut off and negative times count as 0: 3725900 ms is 3725 s, shown as
    // 1:02:05.
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// 400 ms is raised to 1000 and reads 0:00:01; zero or less stays 0:00:00.
QString SoundPlayerController::formatLength(qint64 ms)
{
    // Ringtones often last less than a second: cut to whole seconds they
    // would read as no length at all.
    return formatSpan(ms > 0 ? std::max<qint64>(1000, ms) : 0);
}

// 1500 of 65000 ms reads "0:00:01 / 0:01:05". With no length yet the part after the slash is
// empty, with no position the length stands alone, and with neither the text is empty.
QString SoundPlayerController::timeTextFor(std::optional<qint64> positionMs, std::optional<qint64> durationMs)
{
    if (positionMs)
        return formatSpan(*positionMs) + QStringLiteral(" / ") + (durationMs ? formatLength(*durationMs) : QString());
    return durationMs ? formatLength(*durationMs) : QString();
}

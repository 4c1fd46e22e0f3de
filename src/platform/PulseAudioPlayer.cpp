/*
 * Plays parsed WAVE samples over a PulseAudio stream and passes other sounds to a QtAudioPlayer. A
 * play call first tries _playSamples, which connects, opens a stream and returns once playback
 * begins; libpulse callbacks then feed the samples, drain the stream and report its end. If that
 * path does not apply or is refused, _whyOtherUnheard decides whether the other player is worth
 * trying. _direct tells which player the state, position and controls belong to. _streamSerial and
 * _alive let resumed coroutines and delayed timers notice that their stream or the whole player is
 * gone.
 */
#include "platform/PulseAudioPlayer.h"

#include "core/Logger.h"
#include "platform/QtAudioPlayer.h"

#include <QFile>
#include <QTimer>

#include <pulse/proplist.h>
#include <pulse/stream.h>

namespace {

// A value outside the enum falls through to PA_SAMPLE_INVALID, which the validity check in
// _playSamples rejects.
pa_sample_format_t sampleFormat(WaveSound::Format format)
{
    switch (format) {
    case WaveSound::Format::u8:
        return PA_SAMPLE_U8;
    case WaveSound::Format::s16le:
        return PA_SAMPLE_S16LE;
    case WaveSound::Format::s24le:
        return PA_SAMPLE_S24LE;
    case WaveSound::Format::s32le:
        return PA_SAMPLE_S32LE;
    case WaveSound::Format::f32le:
        return PA_SAMPLE_FLOAT32LE;
    }
    return PA_SAMPLE_INVALID;
}

} // namespace

const QString PulseAudioPlayer::soundCardListPath = QStringLiteral("/proc/asound/pcm");

PulseAudioPlayer::PulseAudioPlayer(QString serverAddress, QObject *parent, QString soundCardList)
    : AudioPlayer(parent),
      _connection(std::move(serverAddress), answerTimeoutMs),
      _soundCardList(std::move(soundCardList)),
      _qtPlayer(new QtAudioPlayer(this))
{
    // The play methods read this flag after a failure to decide against the other player.
    _connection.onSilent = [this] { _serverSilent = true; };
    // The other player's reports count only while it owns the sound. After disposal its state is
    // held back too, because dispose() announces the final state itself.
    connect(_qtPlayer, &AudioPlayer::stateChanged, this, [this](PlayerState state) {
        if (!_direct && !_disposed)
            _setState(state);
    });
    connect(_qtPlayer, &AudioPlayer::durationChanged, this, [this](qint64 ms) {
        if (!_direct)
            emit durationChanged(ms);
    });
    connect(_qtPlayer, &AudioPlayer::positionChanged, this, [this](qint64 ms) {
        if (!_direct)
            emit positionChanged(ms);
    });
}

PulseAudioPlayer::~PulseAudioPlayer()
{
    // Expired first, because _dropStream fails a pending wait, and the coroutine that wakes from
    // it must see that the members are gone.
    _alive.reset();
    _dropStream();
    _connection.drop();
}

QCoro::Task<void> PulseAudioPlayer::setReleaseModeRelease()
{
    // Connected ahead, so the first alert does not wait for it.
    if (!_disposed && !_connection.context())
        _connection.start();
    co_await _qtPlayer->setReleaseModeRelease();
}

QCoro::Task<Outcome<>> PulseAudioPlayer::playAsset(QString assetPath)
{
    auto found = _assets.constFind(assetPath);
    // A missing or unparsable asset is cached as nullopt, so it is not read again and goes on to
    // the other player each time.
    if (found == _assets.constEnd()) {
        QFile file(QStringLiteral(":/assets/") + assetPath);
        std::optional<WaveSound> sound;
        if (file.open(QIODevice::ReadOnly))
            sound = WaveSound::parse(file.readAll());
        found = _assets.insert(assetPath, sound);
    }
    const std::weak_ptr<bool> alive = _alive;
    // Kept apart from the iterator, which another playAsset call may invalidate by inserting into
    // the hash during the await below.
    const bool samples = found.value().has_value();
    if (samples) {
        Outcome<> played = co_await _playSamples(*found.value());
        // The expiry test must come first: the next ones end in a read of a member, which is gone
        // if the player was destroyed during the await.
        if (alive.expired() || played.ok() || _serverSilent)
            co_return played;
    }
    const auto unheard = co_await _whyOtherUnheard(samples);
    if (alive.expired())
        co_return Outcome<>::failure(QStringLiteral("The player is disposed"));
    if (unheard)
        co_return Outcome<>::failure(*unheard);
    // Cleared before the other player starts, or the constructor's handlers would swallow its
    // signals.
    _direct = false;
    co_return co_await _qtPlayer->playAsset(std::move(assetPath));
}

QCoro::Task<Outcome<>> PulseAudioPlayer::playBytes(QByteArray bytes, QString mimeType)
{
    const std::weak_ptr<bool> alive = _alive;
    // The original bytes are kept whole, since the other player needs them if the server refuses
    // the samples.
    auto sound = WaveSound::parse(bytes);
    const bool samples = sound.has_value();
    if (samples) {
        Outcome<> played = co_await _playSamples(std::move(*sound));
        if (alive.expired() || played.ok() || _serverSilent)
            co_return played;
    }
    const auto unheard = co_await _whyOtherUnheard(samples);
    if (alive.expired())
        co_return Outcome<>::failure(QStringLiteral("The player is disposed"));
    if (unheard)
        co_return Outcome<>::failure(*unheard);
    _direct = false;
    co_return co_await _qtPlayer->playBytes(std::move(bytes), std::move(mimeType));
}

// Success means the stream has opened, or that a stop came while it was opening; the sound's end
// is reported later through stateChanged.
QCoro::Task<Outcome<>> PulseAudioPlayer::_playSamples(WaveSound sound)
{
    if (_disposed)
        co_return Outcome<>::failure(QStringLiteral("The player is disposed"));
    // Cleared before connecting, so that a set flag seen by the caller comes from this attempt.
    _serverSilent = false;
    _dropStream();
    _quietenOther();
    const std::weak_ptr<bool> alive = _alive;
    const auto connected = co_await _connection.connect();
    if (alive.expired() || _disposed)
        co_return Outcome<>::failure(QStringLiteral("The player is disposed"));
    _noteServer(connected);
    if (!connected.ok())
        co_return connected;

    const pa_sample_spec layout{sampleFormat(sound.format), uint32_t(sound.rate), uint8_t(sound.channels)};
    if (!pa_sample_spec_valid(&layout))
        co_return Outcome<>::failure(QStringLiteral("The sound server takes no such samples"));
    pa_proplist *properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, "Alert");
    _stream = pa_stream_new_with_proplist(_connection.context(), "Alert", &layout, nullptr, properties);
    pa_proplist_free(properties);
    if (!_stream)
        co_return Outcome<>::failure(_connection.lastError());
    // _dropStream raises the serial too, so a saved value matches only while this very stream is
    // in place.
    const quint64 serial = ++_streamSerial;
    _direct = true;
    _cancelStart = false;
    // Filled before the stream connects, because the server's first request makes _writeMore read
    // from this buffer.
    _samples = std::move(sound.samples);
    _written = 0;
    pa_stream_set_state_callback(
        _stream, [](pa_stream *, void *self) { static_cast<PulseAudioPlayer *>(self)->_onStreamState(); }, this);
    pa_stream_set_write_callback(
        _stream,
        [](pa_stream *, size_t wanted, void *self) { static_cast<PulseAudioPlayer *>(self)->_writeMore(wanted); },
        this);
    // A short buffer: the sound starts as soon as it is filled, and a stop is
    // heard at once.
    const uint32_t any = uint32_t(-1);
    // Only the target length is set; the other fields are left to the server. For 16-bit stereo at
    // 44100 Hz, 40 ms is 1764 frames of 4 bytes, or 7056 bytes.
    const pa_buffer_attr buffer{any, uint32_t(pa_usec_to_bytes(pa_usec_t(bufferMs) * 1000, &layout)), any, any, any};
    _opening = std::make_shared<Wait>();
    // The local copy keeps the wait alive when _dropStream resets the member during the await.
    const auto opening = _opening;
    if (pa_stream_connect_playback(_stream, nullptr, &buffer,
                                   pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                     PA_STREAM_AUTO_TIMING_UPDATE),
                                   nullptr, nullptr) < 0) {
        // Read before _dropStream makes further libpulse calls that could replace the last error.
        const QString why = _connection.lastError();
        _dropStream();
        co_return Outcome<>::failure(why);
    }
    const auto opened = co_await _connection.await(opening);
    if (alive.expired() || _disposed)
        co_return Outcome<>::failure(QStringLiteral("The player is disposed"));
    // The members may by now belong to a newer stream, so nothing is cleaned up on this path.
    if (serial != _streamSerial)
        co_return Outcome<>::failure(QStringLiteral("Another sound took its place"));
    // From here on stop() ends the stream directly instead of setting _cancelStart.
    _opening.reset();
    if (!opened.ok()) {
        _dropStream();
        // A server that did not answer may still make the stream once it
        // runs again, which nothing here would then close: its connection
        // goes with everything on it, and the next sound makes a new one.
        if (_serverSilent)
            _connection.drop();
        co_return opened;
    }
    if (_cancelStart) {
        // Stopped before it was heard: no failure, so nobody plays another.
        _finish(PlayerState::stopped);
        co_return Outcome<>::success();
    }
    _setState(PlayerState::playing);
    // A server that stops answering while it plays never ends the sound:
    // past its length and the answer's limit it counts as over, so the
    // alerts queued behind it are not held up with it.
    const qint64 lengthMs = qint64(pa_bytes_to_usec(uint64_t(_samples.size()), &layout) / 1000);
    // One second of sound gives a timer of 3000 ms. It does nothing if the sound has ended or been
    // replaced by then.
    QTimer::singleShot(lengthMs + answerTimeoutMs, this, [this, serial, alive] {
        if (alive.expired() || serial != _streamSerial || !_stream || _state != PlayerState::playing)
            return;
        Logger::instance().log(QStringLiteral("PulseAudioPlayer >> The sound server stopped playing; the sound is over"),
                               {}, AppLogLevel::warning);
        _dropStream();
        _connection.drop();
        _finish(PlayerState::completed);
    });
    co_return Outcome<>::success();
}

// libpulse calls this with the number of bytes it has room for. With 10000 bytes of samples and
// requests for 7056, the first call writes 7056, the second the remaining 2944 and then starts the
// drain. A failed write leaves _written as it was, so the same bytes are offered at the next
// request. Empty samples go straight to the drain.
void PulseAudioPlayer::_writeMore(size_t wanted)
{
    if (!_stream || _draining)
        return;
    const size_t left = size_t(_samples.size() - _written);
    const size_t now = std::min(wanted, left);
    if (now > 0 && pa_stream_write(_stream, _samples.constData() + _written, now, nullptr, 0, PA_SEEK_RELATIVE) == 0)
        _written += qsizetype(now);
    if (_written < _samples.size())
        return;
    pa_stream_set_write_callback(_stream, nullptr, nullptr);
    // Answered once the server has played everything written.
    _draining = pa_stream_drain(
        _stream, [](pa_stream *, int success, void *self) { static_cast<PulseAudioPlayer *>(self)->_onDrained(success); },
        this);
}

void PulseAudioPlayer::_onDrained(bool success)
{
    if (_draining) {
        pa_operation_unref(_draining);
        _draining = nullptr;
    }
    // This runs inside a callback of the stream, and _finish releases that stream, so the end is
    // put off to the event loop. The serial guards against a new sound starting in between.
    const quint64 serial = _streamSerial;
    QTimer::singleShot(0, this, [this, serial, success] {
        if (serial == _streamSerial && _stream)
            _finish(success ? PlayerState::completed : PlayerState::stopped);
    });
}

void PulseAudioPlayer::_onStreamState()
{
    if (!_stream)
        return;
    const auto state = pa_stream_get_state(_stream);
    if (state == PA_STREAM_READY) {
        if (_opening)
            _opening->answer();
        return;
    }
    if (state != PA_STREAM_FAILED && state != PA_STREAM_TERMINATED)
        return;
    // While the stream is opening, a failure only ends the wait; _playSamples wakes from it and
    // does the cleanup and reporting.
    if (_opening && !_opening->finished) {
        _opening->fail(_connection.lastError());
        return;
    }
    // The server went away while it played: the sound ends there.
    const quint64 serial = _streamSerial;
    QTimer::singleShot(0, this, [this, serial] {
        if (serial == _streamSerial && _stream)
            _finish(PlayerState::stopped);
    });
}

QCoro::Task<void> PulseAudioPlayer::stop()
{
    if (!_direct) {
        co_await _qtPlayer->stop();
        co_return;
    }
    // During opening only a note is left, and _playSamples ends the sound when its wait returns.
    if (_opening) {
        _cancelStart = true;
        co_return;
    }
    if (_stream)
        _finish(PlayerState::stopped);
}

std::optional<qint64> PulseAudioPlayer::position() const
{
    if (_disposed)
        return std::nullopt;
    if (!_direct)
        return _qtPlayer->position();
    pa_usec_t played = 0;
    // Zero also covers a stream whose timing is not known yet, as libpulse then returns an error.
    if (!_stream || pa_stream_get_time(_stream, &played) != 0)
        return 0;
    return qint64(played / 1000);
}

QCoro::Task<Outcome<>> PulseAudioPlayer::setSourceBytes(QByteArray bytes, QString mimeType)
{
    // A loaded source belongs to the other player, so a direct stream is closed first, without a
    // state report. With _direct cleared, resume, pause and seek reach that player.
    _dropStream();
    _direct = false;
    co_return co_await _qtPlayer->setSourceBytes(std::move(bytes), std::move(mimeType));
}

std::optional<qint64> PulseAudioPlayer::duration() const
{
    // A direct sound reports no duration, even though its length could be computed from the
    // samples.
    return _direct ? std::nullopt : _qtPlayer->duration();
}

QCoro::Task<void> PulseAudioPlayer::resume()
{
    // Has no effect on a direct sound; pause and seek behave the same way.
    if (!_direct)
        co_await _qtPlayer->resume();
}

QCoro::Task<void> PulseAudioPlayer::pause()
{
    if (!_direct)
        co_await _qtPlayer->pause();
}

QCoro::Task<void> PulseAudioPlayer::seek(qint64 positionMs)
{
    if (!_direct)
        co_await _qtPlayer->seek(positionMs);
}

QCoro::Task<void> PulseAudioPlayer::dispose()
{
    // Set before anything is dropped, so that coroutines woken by the drop fail as disposed and
    // the other player's state changes are no longer passed on.
    _disposed = true;
    _dropStream();
    _connection.drop();
    const std::weak_ptr<bool> alive = _alive;
    co_await _qtPlayer->dispose();
    if (!alive.expired())
        _setState(PlayerState::disposed);
}

// Returns nullopt when the other player is worth trying, otherwise the reason it is not. The
// connection is tried again unless it is ready or this sound has just failed to connect, which
// would only repeat the wait.
QCoro::Task<std::optional<QString>> PulseAudioPlayer::_whyOtherUnheard(bool triedServer)
{
    // Also when this sound's stream failed on a connection that was there:
    // the server may have gone away meanwhile.
    if (!_disposed && !_connection.isReady() && !(triedServer && _serverAbsent)) {
        _serverSilent = false;
        const std::weak_ptr<bool> alive = _alive;
        const auto connected = co_await _connection.connect();
        if (alive.expired())
            co_return QStringLiteral("The player is disposed");
        _noteServer(connected);
    }
    if (_serverSilent)
        co_return QStringLiteral("The sound server did not answer");
    // The media player plays through the same server when there is one. The
    // multimedia back end, with neither server nor card, still plays the
    // sound to the end into nothing, and reports no error.
    if (!_serverAbsent || _hasPlaybackDevice())
        co_return std::nullopt;
    if (!_unheardLogged) {
        _unheardLogged = true;
        Logger::instance().log(QStringLiteral("PulseAudioPlayer >> No sound server and no sound card: sounds cannot be "
                                              "heard until the sound server answers (")
                                   + *_serverAbsent + u')',
                               {}, AppLogLevel::error);
    }
    co_return QStringLiteral("No sound server and no sound card: the sound cannot be heard (") + *_serverAbsent + u')';
}

// Keeps the reason for a failed connection and clears it on success. Recovery is logged only if
// the outage was, so the two messages come in pairs.
void PulseAudioPlayer::_noteServer(const Outcome<> &connected)
{
    if (!connected.ok()) {
        _serverAbsent = connected.error().value_or(QStringLiteral("No sound server connection"));
        return;
    }
    _serverAbsent.reset();
    if (_unheardLogged) {
        _unheardLogged = false;
        Logger::instance().log(QStringLiteral("PulseAudioPlayer >> The sound server answers again"), {},
                               AppLogLevel::info);
    }
}

bool PulseAudioPlayer::_hasPlaybackDevice() const
{
    // An unreadable list counts as no card, and so does a card that can only capture. The file is
    // read at each call, so a card plugged in later is found.
    QFile list(_soundCardList);
    if (!list.open(QIODevice::ReadOnly))
        return false;
    return list.readAll().contains(": playback ");
}

void PulseAudioPlayer::_finish(PlayerState state)
{
    // The stream goes before the signal, so a handler that starts the next sound finds no old one
    // in the way.
    _dropStream();
    _setState(state);
}

void PulseAudioPlayer::_setState(PlayerState state)
{
    // Stored before the signal, so handlers that ask state() get the new value. The signal is sent
    // even when the state is unchanged.
    _state = state;
    emit stateChanged(state);
}

void PulseAudioPlayer::_quietenOther()
{
    if (_qtPlayer->state() == PlayerState::playing || _qtPlayer->state() == PlayerState::paused)
        _qtPlayer->stopQuietly();
}

void PulseAudioPlayer::_dropStream()
{
    // Raised even when there is no stream, which disarms the pending timers and the coroutines
    // that hold an older serial.
    ++_streamSerial;
    if (_opening)
        _opening->fail(QStringLiteral("The sound was dropped"));
    _opening.reset();
    if (_draining) {
        // Cancelled so that the drain callback does not arrive for a stream that is gone; the
        // reference held here is then given back.
        pa_operation_cancel(_draining);
        pa_operation_unref(_draining);
        _draining = nullptr;
    }
    if (!_stream)
        return;
    // The callbacks are removed before the disconnect, whose state change would otherwise come
    // back into _onStreamState.
    pa_stream_set_state_callback(_stream, nullptr, nullptr);
    pa_stream_set_write_callback(_stream, nullptr, nullptr);
    pa_stream_disconnect(_stream);
    pa_stream_unref(_stream);
    _stream = nullptr;
    _samples.clear();
    _written = 0;
}

#pragma once

#include "platform/AudioPlayer.h"
#include "platform/PulseConnection.h"
#include "platform/WaveSound.h"

#include <QHash>
#include <QObject>
#include <memory>
#include <optional>

struct pa_operation;
struct pa_stream;
class QtAudioPlayer;

// The alert player: an uncompressed sound (the bundled ones, and stored WAVE
// files) goes straight to the PulseAudio sound server (PipeWire serves the
// same protocol) as one stream of samples held in memory, so that it is heard
// within a few milliseconds of the start. Everything else (compressed sounds,
// no sound server, the pause and seek of a listener's player) goes to the
// QtMultimedia player, whose decoding pipeline is built for every sound and
// takes a large part of a second to be heard. With no sound server and no
// sound card a sound fails: that player would play it into nothing.
class PulseAudioPlayer : public AudioPlayer
{
    Q_OBJECT

public:
    // A server that neither connects nor opens the stream within this counts
    // as failed, and the sound is not played. One that refuses, or a sound it
    // cannot take, goes to the other player.
    static constexpr int answerTimeoutMs = 2000;
    // How much the server holds ahead of what it plays: a stop is heard
    // within about this.
    static constexpr int bufferMs = 40;

    // Where the kernel lists the sound cards' devices.
    static const QString soundCardListPath;

    // An empty address is the server that libpulse finds itself.
    explicit PulseAudioPlayer(QString serverAddress = {}, QObject *parent = nullptr,
                              QString soundCardList = soundCardListPath);
    ~PulseAudioPlayer() override;

    QCoro::Task<void> setReleaseModeRelease() override;
    QCoro::Task<Outcome<>> playAsset(QString assetPath) override;
    QCoro::Task<Outcome<>> playBytes(QByteArray bytes, QString mimeType) override;
    QCoro::Task<void> stop() override;
    std::optional<qint64> position() const override;
    QCoro::Task<void> dispose() override;

    QCoro::Task<Outcome<>> setSourceBytes(QByteArray bytes, QString mimeType) override;
    PlayerState state() const override { return _state; }
    std::optional<qint64> duration() const override;
    QCoro::Task<void> resume() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> seek(qint64 positionMs) override;

    // Whether the sound now playing went to the sound server directly.
    bool playsDirectly() const { return _stream != nullptr; }

private:
    using Wait = PulseConnection::Wait;

    QCoro::Task<Outcome<>> _playSamples(WaveSound sound);
    // Why the media player would not be heard either, if it would not: the
    // sound server cannot be reached and no sound card takes it instead.
    // `triedServer`: this sound has just tried the server itself.
    QCoro::Task<std::optional<QString>> _whyOtherUnheard(bool triedServer);
    void _noteServer(const Outcome<> &connected);
    bool _hasPlaybackDevice() const;
    void _onStreamState();
    void _writeMore(size_t wanted);
    void _onDrained(bool success);
    // Closes the stream; it no longer reports anything.
    void _dropStream();
    void _finish(PlayerState state);
    void _setState(PlayerState state);
    // Stops the other player without telling anyone: the next sound starts.
    void _quietenOther();

    PulseConnection _connection;
    pa_stream *_stream = nullptr;
    std::shared_ptr<Wait> _opening;
    pa_operation *_draining = nullptr;
    QByteArray _samples;
    qsizetype _written = 0;
    // Counts the streams made, so a late report of a dropped one is ignored.
    quint64 _streamSerial = 0;
    // Whether the last sound went to the server directly.
    bool _direct = false;
    // A stop arrived while the stream was being opened.
    bool _cancelStart = false;
    // The last sound failed because the server did not answer in time. The
    // media player plays through the same server: it is not tried then, as
    // it would only fail later.
    bool _serverSilent = false;
    // Why the last connection to the server failed; none once it answers.
    std::optional<QString> _serverAbsent;
    // Told once an outage, not at every sound.
    bool _unheardLogged = false;
    QString _soundCardList;
    bool _disposed = false;
    PlayerState _state = PlayerState::stopped;
    // Decoded once: the bundled sounds are played again and again.
    QHash<QString, std::optional<WaveSound>> _assets;
    // Made with this player; its own media pipeline is made only when it
    // first plays.
    QtAudioPlayer *_qtPlayer = nullptr;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

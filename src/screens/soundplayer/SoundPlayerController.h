#pragma once

#include "core/SingleShotTimer.h"
#include "platform/AudioPlayer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

// The player of SoundPlayerWidget: one in-memory sound, with an audio player
// of its own from HardwareServiceFactory (not the one that rings
// notifications), made with the source and disposed with the widget. The
// source is set once; a new source means a new widget. A source that cannot
// be set, or a play whose position does not move, shows an error: a broken
// file would otherwise read as playing, silently, for ever.
class SoundPlayerController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QByteArray source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(State playerState READ playerState NOTIFY playerStateChanged)
    Q_PROPERTY(bool canPlay READ canPlay NOTIFY playerStateChanged)
    Q_PROPERTY(bool canPause READ canPause NOTIFY playerStateChanged)
    Q_PROPERTY(bool canStop READ canStop NOTIFY playerStateChanged)
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY timesChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY timesChanged)
    // Empty while the sound plays as it should.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
public:
    // None until the source is set.
    enum class State { None, Stopped, Playing, Paused, Completed };
    Q_ENUM(State)

    // A play that has not moved the position by then has stalled.
    static constexpr std::chrono::milliseconds stallTimeout{3000};

    explicit SoundPlayerController(QObject *parent = nullptr);
    // With the timer that watches a play (a test's clock).
    explicit SoundPlayerController(std::unique_ptr<SingleShotTimer> stallTimer, QObject *parent = nullptr);
    ~SoundPlayerController() override;

    QByteArray source() const { return _source; }
    // Takes the first non-empty source only.
    void setSource(const QByteArray &bytes);

    State playerState() const { return _state; }
    bool canPlay() const { return _state != State::Playing; }
    bool canPause() const { return _state == State::Playing; }
    bool canStop() const { return _state == State::Playing || _state == State::Paused; }
    std::optional<qint64> durationMs() const { return _duration; }
    std::optional<qint64> positionMs() const { return _position; }
    double sliderValue() const { return sliderValueFor(_position, _duration); }
    QString timeText() const { return timeTextFor(_position, _duration); }
    QString errorText() const { return _errorText; }

    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void stop();
    // v from 0 to 1 of the duration; nothing while it is unknown.
    Q_INVOKABLE void seek(double v);

    // position ÷ duration while both are known and 1 ms <= position < duration, else 0.
    static double sliderValueFor(std::optional<qint64> positionMs, std::optional<qint64> durationMs);
    // "H:MM:SS", without fractions.
    static QString formatSpan(qint64 ms);
    // The sound's length the same way, at least 1 second when it has any.
    static QString formatLength(qint64 ms);
    // "position / duration", or the duration alone while the position is unknown.
    static QString timeTextFor(std::optional<qint64> positionMs, std::optional<qint64> durationMs);

signals:
    void sourceChanged();
    void playerStateChanged();
    void timesChanged();
    void errorTextChanged();

private:
    QCoro::Task<void> _start();
    QCoro::Task<void> _play();
    QCoro::Task<void> _pause();
    QCoro::Task<void> _stop();
    void _onPlayerState(AudioPlayer::PlayerState state);
    void _setState(State state);
    void _setError(const QString &text);
    // Playing: watches that the position moves on from `from`.
    void _watchPlay(std::optional<qint64> from);
    void _onStalled();

    QByteArray _source;
    State _state = State::None;
    std::optional<qint64> _duration;
    std::optional<qint64> _position;
    std::unique_ptr<AudioPlayer> _player;
    std::unique_ptr<SingleShotTimer> _stallTimer;
    std::optional<qint64> _playedFrom;
    QString _errorText;
};

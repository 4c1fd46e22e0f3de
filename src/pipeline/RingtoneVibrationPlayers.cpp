#include "pipeline/RingtoneVibrationPlayers.h"

#include "core/MyStreamController.h"
#include "pipeline/AudioMgr.h"

#include <QObject>
#include <QTimer>

namespace {

class AudioMgrPlayer : public RingtoneAudioPlayer
{
public:
    QCoro::Task<void> init() override { return _mgr.init(); }
    Stream<AudioStreamState> audioStateStream() const override { return _mgr.audioStateStream(); }
    AudioStreamState audioState() const override { return _mgr.audioState(); }
    QCoro::Task<void> playByAssetName(std::optional<QString> name) override
    {
        return _mgr.playByAssetName(std::move(name));
    }
    // AudioMgr cannot play stored bytes yet: the default sound stands in.
    QCoro::Task<void> playByAudioBytes(std::optional<QByteArray>) override { return _mgr.playDefaultSound(); }
    QCoro::Task<void> stop() override { return _mgr.stop(); }
    QCoro::Task<void> dispose() override { return _mgr.dispose(); }

private:
    AudioMgr _mgr;
};

// The desktop has no vibrator: every vibration ends 500 ms after it was asked
// for, so the queue never waits for one that cannot happen.
class NoVibratorPlayer : public RingtoneVibrationPlayer
{
public:
    QCoro::Task<void> vibrateNotification() override
    {
        _announceEnd();
        co_return;
    }
    QCoro::Task<void> vibrateInCall() override
    {
        _announceEnd();
        co_return;
    }
    Stream<std::monostate> vibrationFinishedStream() const override { return _finished.stream(); }
    void closeFinishedStream() override { _finished.close(); }

private:
    void _announceEnd()
    {
        QTimer::singleShot(500, &_context, [this] { _finished.add(std::monostate{}); });
    }

    MyStreamController<std::monostate> _finished;
    QObject _context;
};

} // namespace

RingtoneVibrationPlayers RingtoneVibrationPlayers::platform()
{
    return {
        .audio = std::make_unique<AudioMgrPlayer>(),
        .vibration = std::make_unique<NoVibratorPlayer>(),
        // No system volume layer yet: the volume is left as it is.
        .volume = nullptr,
        // Nothing on the desktop knows of phone calls.
        .isInCall = [] { return false; },
        .now = [] { return QDateTime::currentDateTime(); },
    };
}

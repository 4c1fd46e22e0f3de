/*
 * Adapts the app's audio and vibration managers to the two player interfaces the ringtone queue
 * works with, and builds the platform's set of them. Each adapter owns its manager by value and
 * hands back the manager's own task or stream, so the manager lives exactly as long as its
 * adapter. The rest of the set is the system volume and two functions that ask for the call state
 * and the time anew at each call.
 */
#include "pipeline/RingtoneVibrationPlayers.h"

#include "pipeline/AudioMgr.h"
#include "pipeline/PhoneCallStateMgr.h"
#include "pipeline/VibrationMgr.h"
#include "platform/HardwareServiceFactory.h"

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
    QCoro::Task<void> playByAudioBytes(std::optional<QByteArray> bytes) override
    {
        return _mgr.playByAudioBytes(std::move(bytes));
    }
    QCoro::Task<void> stop() override { return _mgr.stop(); }
    QCoro::Task<void> dispose() override { return _mgr.dispose(); }

private:
    AudioMgr _mgr;
};

class VibrationMgrPlayer : public RingtoneVibrationPlayer
{
public:
    explicit VibrationMgrPlayer(std::shared_ptr<VibrationWrapper> wrapper) : _mgr(std::move(wrapper)) {}

    QCoro::Task<void> vibrateNotification() override { return _mgr.vibrateNotification(); }
    QCoro::Task<void> vibrateInCall() override { return _mgr.vibrateInCall(); }
    Stream<std::monostate> vibrationFinishedStream() const override { return _mgr.vibrationFinishedStream(); }
    // Final for this player: a vibration started after the close still runs but announces no end.
    void closeFinishedStream() override { _mgr.close(); }

private:
    VibrationMgr _mgr;
};

} // namespace

RingtoneVibrationPlayers RingtoneVibrationPlayers::platform()
{
    const HardwareServiceFactory &hardware = HardwareServiceFactory::instance();
    return {
        .audio = std::make_unique<AudioMgrPlayer>(),
        .vibration = std::make_unique<VibrationMgrPlayer>(hardware.vibrationWrapper()),
        .volume = hardware.systemVolume(),
        .isInCall = [] { return PhoneCallStateMgr::instance().isInCall(); },
        .now = [] { return QDateTime::currentDateTime(); },
    };
}

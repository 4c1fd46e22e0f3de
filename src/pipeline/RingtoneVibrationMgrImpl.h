#pragma once

#include "core/Completer.h"
#include "core/SubscriptionGroup.h"
#include "pipeline/RingtoneVibrationMgr.h"
#include "pipeline/RingtoneVibrationPlayers.h"

#include <QByteArray>
#include <QHash>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <list>
#include <memory>
#include <optional>

// The queue itself. While an item plays, its notification id is the
// alarming id, the system volume is raised to the item's minimum volume, and
// the next item starts once both its sound and its vibration are over.
// Playback is never interrupted by a more urgent item.
class RingtoneVibrationMgrImpl : public QObject, public RingtoneVibrationMgr
{
    Q_OBJECT

public:
    // The stored alert sounds, held from construction to dispose.
    struct Sounds
    {
        std::function<QCoro::Task<std::optional<QByteArray>>(int soundId)> getSoundBytes;
        std::function<void()> release;
    };
    using AcquireSounds = std::function<Sounds()>;

    static constexpr int defaultSoundId = 1;
    // A volume that could not be given back is tried again after this, then
    // after twice as long each time, up to the longest wait.
    static constexpr int volumeRetryMs = 1000;
    static constexpr int volumeRetryMaxMs = 16000;
    // A volume read within this of the one an alert set is still the alert's.
    static constexpr double volumeTolerance = 0.002;
    static const QString disconnectAlarmAsset;

    // Without sounds every alert plays the default asset.
    explicit RingtoneVibrationMgrImpl(RingtoneVibrationPlayers players, const AcquireSounds &acquireSounds = {});
    // The platform's players.
    RingtoneVibrationMgrImpl();
    ~RingtoneVibrationMgrImpl() override;

    QCoro::Task<void> init() override;
    QCoro::Task<void> queueNotificationTone(MyNotificationDto notification, bool isPublicAnnouncement = false) override;
    QCoro::Task<void> queueItem(RingtoneVibrationQueueItem item) override;
    QCoro::Task<void> stop(QString id) override;
    // Also gives back a volume raised for the current item.
    QCoro::Task<void> clearAll() override;
    QCoro::Task<void> playDisconnectSound() override;
    QCoro::Task<void> stopDisconnectSound() override;
    QCoro::Task<void> dispose() override;

    // For tests and the views of the queue.
    const std::optional<RingtoneVibrationQueueItem> &currentItem() const { return _current; }
    const std::list<RingtoneVibrationQueueItem> &queue() const { return _queue; }
    double savedVolume() const { return _savedVolume; }

private:
    // How far the current item's sound has got.
    enum class SoundPhase { pending, starting, started };

    QCoro::Task<void> _playNext();
    // False when the sound was skipped: stopped, or left behind, before it
    // could start.
    QCoro::Task<bool> _playSound(quint64 play);
    QCoro::Task<std::optional<QByteArray>> _soundBytes(int soundId);
    QCoro::Task<void> _vibrate();
    QCoro::Task<void> _adjustVolume(int minimumVolume, quint64 play);
    QCoro::Task<void> _restoreVolume();
    // Returns once no give-back of the volume is under way.
    QCoro::Task<void> _awaitRestores();
    void _scheduleVolumeRetry();
    void _retryVolume();
    void _onAudioState();
    void _onVibrationFinished();
    void _endCheck();
    QCoro::Task<void> _finishItem();
    void _setCurrent(std::optional<RingtoneVibrationQueueItem> item);
    // Takes a queued item out of the count of its pure id.
    void _forgetQueued(const RingtoneVibrationQueueItem &item);
    void _logVolumeError(const QString &error);
    bool _isCurrentPlay(quint64 play) const { return !_disposed && _current && _play == play; }

    RingtoneVibrationPlayers _players;
    Sounds _sounds;
    std::list<RingtoneVibrationQueueItem> _queue;
    // How many queued items each pure id has.
    QHash<QString, int> _queuedPureIds;
    std::optional<RingtoneVibrationQueueItem> _current;
    // Counts the items taken from the queue (and clearAll), so that a play
    // that resumes after its item was left behind goes no further.
    quint64 _play = 0;
    SoundPhase _soundPhase = SoundPhase::pending;
    bool _stopRequested = false;
    bool _vibrationStarted = false;
    // The ended item's volume is being given back; the next waits for it.
    bool _restoring = false;
    // The desk's own volume while it is raised, kept until it is given back.
    double _savedVolume = -1;
    // What the alerts set the volume to while it is raised (-1 when not
    // known): a volume found elsewhere at the give-back was the nurse's.
    double _raisedTo = -1;
    // The give-backs under way, and what completes when the last one ends.
    int _restoresInFlight = 0;
    std::shared_ptr<Completer<bool>> _restoresDone;
    int _volumeRetryMs = volumeRetryMs;
    bool _volumeRetryScheduled = false;
    bool _volumeErrorLogged = false;
    bool _disposed = false;
    SubscriptionGroup _subscriptions;
};

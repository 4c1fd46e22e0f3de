#pragma once

#include "pipeline/NotifierItemActionState.h"

#include <QDateTime>
#include <QString>
#include <optional>

// One alert waiting for, or holding, the ringtone: its sound, how urgent it
// is, and how far its sound and vibration have got.
class RingtoneVibrationQueueItem
{
public:
    struct Options
    {
        bool isPublicAnnouncement = false;
        std::optional<QString> soundAsset{};
        std::optional<int> soundId{};
    };

    RingtoneVibrationQueueItem(int minimumVolume, QString id, int priority, QDateTime time,
                               NotifierItemActionState vibrationState, Options options);
    RingtoneVibrationQueueItem(int minimumVolume, QString id, int priority, QDateTime time,
                               NotifierItemActionState vibrationState)
        : RingtoneVibrationQueueItem(minimumVolume, std::move(id), priority, std::move(time), vibrationState, Options{})
    {
    }

    // The full notification id, location-level suffix included.
    QString id;
    QString pureId;
    // A sound of the sound storage; none plays the asset, or else sound 1.
    std::optional<int> soundId;
    // A file name under the sound asset folder.
    std::optional<QString> soundAsset;
    // Higher plays first.
    int priority = 0;
    QDateTime time;
    // 1 to 100 raises the system volume to that percentage while it plays;
    // anything else leaves the volume alone.
    int minimumVolume = 0;
    bool isPublicAnnouncement = false;
    NotifierItemActionState ringtoneState = NotifierItemActionState::waiting;
    NotifierItemActionState vibrationState = NotifierItemActionState::notRequired;
};

#pragma once

#include "pipeline/NotificationSoundMetadata.h"

#include <QList>
#include <optional>

// A stored ringtone id made into a sound that exists in the current list;
// sound 1 is the default.
class RingtoneHelper
{
public:
    // The id when a listed sound has it, else 1.
    static int getValidatedSoundId(std::optional<int> soundId, const QList<NotificationSoundMetadata> &sounds);
    // The listed sound of that id, else sound 1, else (logged) the first one.
    // `sounds` must not be empty.
    static const NotificationSoundMetadata &getValidatedSound(int soundId, const QList<NotificationSoundMetadata> &sounds);
};

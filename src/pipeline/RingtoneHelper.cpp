/*
 * Both lookups scan the list and fall back to id 1, but only getValidatedSound checks that sound 1
 * is listed.
 */
#include "pipeline/RingtoneHelper.h"

#include "core/AppLogLevel.h"
#include "core/Logger.h"

#include <algorithm>

int RingtoneHelper::getValidatedSoundId(std::optional<int> soundId, const QList<NotificationSoundMetadata> &sounds)
{
    if (soundId && std::any_of(sounds.begin(), sounds.end(), [&](const auto &s) { return s.id == *soundId; }))
        return *soundId;
    return 1;
}

const NotificationSoundMetadata &RingtoneHelper::getValidatedSound(int soundId,
                                                                   const QList<NotificationSoundMetadata> &sounds)
{
    for (const auto &s : sounds) {
        if (s.id == soundId)
            return s;
    }
    for (const auto &s : sounds) {
        if (s.id == 1)
            return s;
    }
    Logger::instance().log(QStringLiteral("Default ringtone not found"), {}, AppLogLevel::error);
    // The reference points into the caller's list, so the list must outlive it; passing a
    // temporary list would leave it dangling.
    return sounds.front();
}

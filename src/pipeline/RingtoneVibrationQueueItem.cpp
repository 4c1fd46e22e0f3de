/*
 * Builds an alert's queue entry, deriving the pure id from the full notification id.
 */
#include "pipeline/RingtoneVibrationQueueItem.h"

#include "pipeline/NotificationIdHelper.h"

#include <utility>

// The pure id is read from the member because the parameter has been moved from by then, so id
// must stay declared before pureId.
RingtoneVibrationQueueItem::RingtoneVibrationQueueItem(int minimumVolume, QString id, int priority, QDateTime time,
                                                       NotifierItemActionState vibrationState, Options options)
    : id(std::move(id)),
      pureId(NotificationIdHelper::getPureNotificationId(this->id)),
      soundId(options.soundId),
      soundAsset(std::move(options.soundAsset)),
      priority(priority),
      time(std::move(time)),
      minimumVolume(minimumVolume),
      isPublicAnnouncement(options.isPublicAnnouncement),
      vibrationState(vibrationState)
{
}

#pragma once

#include "api/wire/NotificationRecords.h"
#include "core/InsertionOrderedMap.h"
#include "core/PatchedData.h"
#include "repositories/MultiLocationChange.h"

#include <QString>
#include <optional>

// One location that screens show.
struct SubscribedLocationData
{
    // Its active notifications by id, in the order they came in.
    using NotificationMap = InsertionOrderedMap<QString, NotificationListItemDto>;
};

using NotificationsByLocation = InsertionOrderedMap<QString, SubscribedLocationData::NotificationMap>;

// The active notifications of every location screens show. The repository
// changes one instance in place and publishes each change around it, so
// every published copy shows the current maps (see PatchedData).
class MultiLocationNotificationData : public PatchedData<NotificationsByLocation, MultiLocationChange>
{
public:
    MultiLocationNotificationData() : MultiLocationNotificationData(PatchedData()) {}
    MultiLocationNotificationData(PatchedData published)
        : PatchedData(std::move(published)),
          changedLocationId(change() ? change()->locationId : std::nullopt),
          notificationsByLocation(&instance())
    {
    }

    // The one location whose notifications changed; none when several may have.
    std::optional<QString> changedLocationId;
    // Every counted location, in the order they were first added.
    LiveMapView<QString, SubscribedLocationData::NotificationMap> notificationsByLocation;
};

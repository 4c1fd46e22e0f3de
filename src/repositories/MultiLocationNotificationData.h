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
using HeldLocationNotifications = HeldByLocation<SubscribedLocationData::NotificationMap>;

// The active notifications of every location screens show. The repository
// changes one instance in place and publishes each change around it, so
// every published copy shows the current maps (see PatchedData).
class MultiLocationNotificationData : public PatchedData<HeldLocationNotifications, MultiLocationChange>
{
public:
    MultiLocationNotificationData() : MultiLocationNotificationData(PatchedData()) {}
    MultiLocationNotificationData(PatchedData published)
        : PatchedData(std::move(published)),
          changedLocationId(change() ? change()->locationId : std::nullopt),
          notificationsByLocation(&instance().byLocation)
    {
    }

    // The one location whose notifications changed; none when several may have.
    std::optional<QString> changedLocationId;
    // Every counted location, in the order they were first added; empty for
    // one not loaded yet (see isLoaded).
    LiveMapView<QString, SubscribedLocationData::NotificationMap> notificationsByLocation;

    // Whether the location's own load has answered (and not failed since).
    bool isLoaded(const QString &locationId) const { return instance().loads.isLoaded(locationId); }
    // The error of the location's own last load, kept until it loads again.
    const LocationLoadStates::Error *loadErrorOf(const QString &locationId) const
    {
        return instance().loads.errorOf(locationId);
    }
};

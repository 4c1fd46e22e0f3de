#pragma once

#include "api/wire/NotificationRecords.h"
#include "core/InsertionOrderedMap.h"

#include <QString>
#include <optional>

// One location that screens show, and its active notifications.
struct SubscribedLocationData
{
    using NotificationMap = InsertionOrderedMap<QString, NotificationListItemDto>;

    // addLocations calls not yet matched by removeLocations.
    int referenceCount = 0;
    // By notification id, in the order they came in.
    NotificationMap notifications;
    // The newest load (or new-notification fetch) allowed to change this
    // location: an older one that ends later leaves it alone.
    quint64 latestLoad = 0;
};

// The active notifications of every location screens show. Copies are cheap
// snapshots: a published value never changes under its holder.
struct MultiLocationNotificationData
{
    // The one location whose notifications changed; none when several may have.
    std::optional<QString> changedLocationId;
    // Every counted location, in the order they were first added.
    InsertionOrderedMap<QString, SubscribedLocationData::NotificationMap> notificationsByLocation;
};

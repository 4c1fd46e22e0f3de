#pragma once

#include "api/wire/UpdateStatusRecords.h"
#include "core/MyStreamController.h"
#include "core/SubscriptionGroup.h"
#include "pipeline/SystemConnectionStatusData.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class ApiUpdateSubscriber;

// Follows the notification update topics of a set of locations and decodes
// their messages.
class LocationBasedNotificationUpdatesSubscriber
{
public:
    LocationBasedNotificationUpdatesSubscriber();
    ~LocationBasedNotificationUpdatesSubscriber();
    LocationBasedNotificationUpdatesSubscriber(const LocationBasedNotificationUpdatesSubscriber &) = delete;
    LocationBasedNotificationUpdatesSubscriber &operator=(const LocationBasedNotificationUpdatesSubscriber &) = delete;

    // Counted: a location added twice must be removed twice.
    void addLocations(const QSet<QString> &locationIds);
    void removeLocations(const QSet<QString> &locationIds);

    Stream<MyNotificationUpdateDto> onNotificationUpdate() const { return _updates.stream(); }
    // After an outage of the broker or a restart of the notification service.
    Stream<SystemConnectionStatusData> onServiceReconnect() const;

    ApiUpdateSubscriber &apiUpdateSubscriber() const { return *_apiUpdateSubscriber; }

    // ["api", "locations", id, "notification", "update"] as a topic; none for
    // an id that is no safe topic segment.
    static std::optional<QString> locationNotificationUpdateTopic(const QString &locationId);

    void dispose();

private:
    static QStringList _topicsOf(const QSet<QString> &locationIds);

    MyStreamController<MyNotificationUpdateDto> _updates;
    std::unique_ptr<ApiUpdateSubscriber> _apiUpdateSubscriber;
    SubscriptionGroup _subscriptions;
};

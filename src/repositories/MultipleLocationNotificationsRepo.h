#pragma once

#include "api/mqtt/ApiDataUpdateNotification.h"
#include "api/wire/UpdateStatusRecords.h"
#include "core/DataState.h"
#include "core/InsertionOrderedMap.h"
#include "core/MyValueNotifier.h"
#include "pipeline/LocationBasedNotificationUpdatesSubscriber.h"
#include "repositories/LocationLoads.h"
#include "repositories/MultiLocationNotificationData.h"
#include "repositories/RepoBase.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The active notifications of the locations that screens show, whoever they
// are addressed to. Screens add the locations they show and remove them when
// they close; a location is loaded when its first screen adds it and
// followed on two topics (new notifications, notification updates) until its
// last screen removes it. Every change publishes all counted locations with
// the one that changed; the maps are changed in place, so one update costs
// the same however many notifications are held.
class MultipleLocationNotificationsRepo : public RepoBase
{
    Q_OBJECT

    struct InternalTag
    {
    };

public:
    static std::shared_ptr<MultipleLocationNotificationsRepo> acquire();

    explicit MultipleLocationNotificationsRepo(InternalTag);
    ~MultipleLocationNotificationsRepo() override;

    // Loading until the first load ends; then data or a load's error, and
    // data after every change. A location added while already counted
    // publishes nothing: its screen reads the current value.
    MyValueNotifier<DataState<MultiLocationNotificationData>> notificationsState{
        DataState<MultiLocationNotificationData>::loading()};

    // One more user of each id (an id given twice counts twice). Unusable
    // ids are logged and skipped.
    void addLocations(const QStringList &locationIds);
    // One user less of each id; at none its topics go and its notifications
    // leave the next published value. An id not counted is logged.
    void removeLocations(const QStringList &locationIds);

    // Reloads every counted location; whether the load succeeded.
    QCoro::Task<bool> refresh();

    int referenceCountOf(const QString &locationId) const;
    // Whether the location's notifications were loaded since it was added.
    bool hasAnswered(const QString &locationId) const { return _loads.hasAnswered(locationId); }

    // ["api", "locations", id, "notification", "new"] as a topic; its payload
    // is the new notification's id. None for an id that is no safe segment.
    static std::optional<QString> newNotificationTopic(const QString &locationId);

    // One message on a new-notification topic.
    void handleNewNotificationMessage(const ApiDataUpdateNotification &message);
    // One decoded update on a location update topic.
    void handleNotificationUpdate(const MyNotificationUpdateDto &update);

protected:
    void disposeRepo() override;

private:
    // The given locations, or every counted one when none are given.
    QCoro::Task<bool> _loadLocationNotifications(QStringList locationIds = {});
    QCoro::Task<void> _onNewNotificationUpdate(QString notificationId);
    void _updateNotificationStateAndBroadcast(const QString &notificationId, NotificationActiveState state);
    void _removeNotificationAndBroadcast(const QString &notificationId);
    // The first counted location whose map holds the notification.
    std::optional<QString> _locationListing(const QString &notificationId) const;

    // The published instance: every counted location, kept across a load's
    // error state (the next change publishes it again).
    MultiLocationNotificationData _held;
    QHash<QString, int> _referenceCounts;
    LocationLoads _loads;
    LocationBasedNotificationUpdatesSubscriber _locationUpdates;
};

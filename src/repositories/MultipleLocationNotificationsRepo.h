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
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The active notifications of the locations that screens show, whoever they
// are addressed to. Screens add the locations they show and remove them when
// they close; a location is loaded when its first screen adds it and
// followed on two topics (new notifications, notification updates) until its
// last screen removes it. A location lists the notifications of the
// locations it contains too, so a change reaches every counted location
// listing the notification or containing its location; each one changed is
// published with its name. The server tells a notification's changes on its
// own location's update topic only, so that topic is followed too while a
// held location lists one of its notifications. The maps are changed in
// place, so one update costs the same however many notifications are held.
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
    // publishes nothing: its screen reads the current value (a location
    // whose own last load failed is loaded again).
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
    // Whether a load has answered the location since it was added (the
    // published data also tells whether its own last load failed).
    bool hasAnswered(const QString &locationId) const { return _held.instance().loads.hasAnswered(locationId); }
    // The error of its own last load, kept until its own next load succeeds
    // (also while the published state is an error without data).
    const LocationLoadStates::Error *loadErrorOf(const QString &locationId) const
    {
        return _held.instance().loads.errorOf(locationId);
    }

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
    // One change of a notification. A load under way may have been answered
    // before it, so it is kept until such loads end and applied to their
    // answers too.
    struct Change
    {
        enum Kind { added, stateSet, removed };
        Kind kind;
        QString notificationId;
        NotificationActiveState state = NotificationActiveState::pending;
        std::optional<NotificationListItemDto> item = std::nullopt;
        // Of an added one: the locations it was told at (its topics).
        QSet<QString> toldAt = {};
        // The newest load started before it.
        quint64 after = 0;
    };
    using Locations = QList<QString>;

    // The given locations, or every counted one when none are given.
    QCoro::Task<bool> _loadLocationNotifications(QStringList locationIds = {});
    QCoro::Task<void> _onNewNotificationUpdate(QString notificationId);
    void _updateNotificationStateAndBroadcast(const QString &notificationId, NotificationActiveState state);
    void _removeNotificationAndBroadcast(const QString &notificationId);

    // Applies a change to every held location it concerns (only those in
    // `onlyAt` when given); the locations whose list changed.
    using Concerned = std::function<bool(const QString &locationId)>;
    Locations _apply(const Change &change, const Concerned &concerned = {});
    void _record(Change change);
    void _publishEach(const Locations &changed);
    void _forgetLoad(quint64 load);

    // Index and containment, kept with every change of a map.
    void _put(const QString &locationId, const NotificationListItemDto &item);
    void _take(const QString &locationId, const QString &notificationId);
    void _clearLocation(const QString &locationId);
    void _learnContains(const QString &container, const QString &inside);
    void _forgetLocation(const QString &locationId);
    // A notification listed at a location other than its own is told of on
    // its own location's update topic: counts the entries that need each
    // such topic, and follows or leaves the topics whose need began or ended.
    void _countListedElsewhere(const QString &holder, const NotificationListItemDto &item, int by);
    void _followListedElsewhere();

    // The published instance: every counted location, kept across a load's
    // error state (the next change publishes it again).
    MultiLocationNotificationData _held;
    QHash<QString, int> _referenceCounts;
    LocationLoads _loads;
    LocationBasedNotificationUpdatesSubscriber _locationUpdates;
    // Notification id to the held locations that list it, so that a change
    // costs the locations it touches, not all that are held.
    QHash<QString, Locations> _listedAt;
    // Location to the held locations known to contain it (a load of one
    // listed a notification of the other, or told of a new one there), and
    // the reverse, to forget a location that goes.
    QHash<QString, QSet<QString>> _containers;
    QHash<QString, QSet<QString>> _contained;
    // Location to the number of held entries listed at another location
    // that are its notifications; the locations whose update topic is
    // followed for them; those whose need began or ended since.
    QHash<QString, int> _listedElsewhere;
    QSet<QString> _followedForListed;
    QSet<QString> _listedElsewhereChanged;
    // Loads under way (by number) and the changes made since the oldest.
    QHash<quint64, int> _loadsUnderWay;
    QList<Change> _changesDuringLoads;
    // New-notification fetches under way: id to the locations told of it;
    // and those that ended meanwhile, which the fetch must not bring back,
    // or whose state changed meanwhile, which outranks the fetched one.
    QHash<QString, QSet<QString>> _fetching;
    QSet<QString> _endedWhileFetching;
    QHash<QString, NotificationActiveState> _stateWhileFetching;
};

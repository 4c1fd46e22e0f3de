#pragma once

#include "core/MyValueNotifier.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

class LocationRoleSubscriptionData;
class UserNotificationsData;

// The locations that concern the signed-in user: those the user subscribed
// to and those of the notifications in the user's lists. Process-wide, but
// emptied when a session stops: the next user never follows this one's.
class RelevantLocationsMgr
{
public:
    static RelevantLocationsMgr &instance();
    // For holders that may outlive the process-wide reference at exit.
    static std::shared_ptr<RelevantLocationsMgr> shared();

    RelevantLocationsMgr() = default;
    RelevantLocationsMgr(const RelevantLocationsMgr &) = delete;
    RelevantLocationsMgr &operator=(const RelevantLocationsMgr &) = delete;

    // The union of the two sets; publishes only a different set.
    MyValueNotifier<QSet<QString>> relevantLocations{QSet<QString>{}};

    // The current location, else the location, of every item of both lists.
    // A publication that follows the last one seen applies its change only.
    void setUserNotifications(const UserNotificationsData &data);

    // The location of every subscription of the user.
    void setUserSubscriptions(const QSet<LocationRoleSubscriptionData> &subscriptions);

    // Empties both sets; called when a session stops.
    void clear();

private:
    void _update();
    // Counts one notification more or less at the location; true when the
    // location came or went.
    bool _countNotificationLocation(const QString &locationId, int delta);

    QSet<QString> _subscribedLocations;
    QSet<QString> _notificationLocations;
    QHash<QString, int> _notificationCounts;
    // The last publication of the lists applied.
    quint64 _seenSerial = 0;
    quint64 _seenRevision = 0;
};

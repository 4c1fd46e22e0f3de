#pragma once

#include "core/MyValueNotifier.h"
#include "core/SharedRes.h"
#include "pipeline/LocationBasedNotificationUpdatesSubscriber.h"

#include <QSet>
#include <QString>
#include <memory>

class RelevantLocationsMgr;

// Keeps the notification update topics of exactly the user's relevant
// locations subscribed. Shared: the user's notifications repository holds
// it and reads the decoded updates from its location subscriber.
class UserNotificationsSubscriber : public SharedRes
{
    struct InternalTag
    {
    };

public:
    static std::shared_ptr<UserNotificationsSubscriber> acquire();

    explicit UserNotificationsSubscriber(InternalTag);
    ~UserNotificationsSubscriber() override;

    LocationBasedNotificationUpdatesSubscriber &locationSubscriber() { return _locationSubscriber; }

    // Called by the registry on the last release.
    void dispose() override;

private:
    void _onRelevantLocations();

    std::shared_ptr<RelevantLocationsMgr> _relevantLocationsMgr;
    LocationBasedNotificationUpdatesSubscriber _locationSubscriber;
    QSet<QString> _previousLocations;
    MyValueNotifier<QSet<QString>>::ListenerId _listener = 0;
    bool _disposed = false;
};

#pragma once

#include "api/mqtt/ApiDataUpdateNotification.h"
#include "api/mqtt/PublicAnnouncementTopicData.h"
#include "api/wire/HealthMonitorRecords.h"
#include "api/wire/NotificationRecords.h"
#include "core/MyValueNotifier.h"
#include "core/Stream.h"
#include "pipeline/SystemConnectionStatusData.h"

#include <QCoroTask>
#include <QList>
#include <QStringList>
#include <memory>

class ApiUpdateSubscriber;

// What the rest of the program sees of the notification service.
class NotificationServiceInterface
{
public:
    virtual ~NotificationServiceInterface() = default;

    virtual QCoro::Task<void> startService() = 0;
    virtual QCoro::Task<void> stopService() = 0;

    virtual void subscribeToTopics(const QStringList &topics) = 0;
    virtual void unsubscribeFromTopics(const QStringList &topics) = 0;
    // Its topics belong to the current session's client: release the owner
    // before the session stops and make a new one after the next start.
    virtual std::unique_ptr<ApiUpdateSubscriber> createApiUpdateSubscriber(
        const QList<SystemServiceType> &relevantServices) = 0;

    // The same streams in every session.
    virtual Stream<MyNotificationDto> onNotification() const = 0;
    virtual Stream<PublicAnnouncementTopicData> onPublicAnnouncement() const = 0;
    // Every message on a topic whose first segment is "api".
    virtual Stream<ApiDataUpdateNotification> onApiUpdate() const = 0;
    virtual MyValueNotifier<SystemConnectionStatusData> &connectionStateListenable() = 0;

    virtual void dispose() = 0;
};

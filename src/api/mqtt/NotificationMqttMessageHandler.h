#pragma once

#include "api/mqtt/ApiDataUpdateNotification.h"
#include "api/mqtt/DuplicateMessageFilter.h"
#include "api/mqtt/MqttReceivedMessage.h"
#include "api/mqtt/NotificationMqttPayloadParser.h"
#include "api/mqtt/PublicAnnouncementTopicData.h"
#include "api/mqtt/ServiceConnectionUpdate.h"
#include "api/wire/NotificationRecords.h"
#include "core/MyStreamController.h"

#include <QList>
#include <QString>

#include <optional>

class Logger;

// Routes received MQTT messages by topic to five broadcast streams: the
// user's new notifications (duplicates dropped), public announcements,
// "api" updates, forced logouts and pipeline service states.
//
// A message that cannot be handled (no topic, a payload that does not
// decode, an unexpected announcement topic) is logged and dropped alone;
// the rest of its batch is still handled, so one bad message never costs an
// alarm that arrived with it.
class NotificationMqttMessageHandler
{
public:
    explicit NotificationMqttMessageHandler(QString uniqueName);
    NotificationMqttMessageHandler(const NotificationMqttMessageHandler &) = delete;
    NotificationMqttMessageHandler &operator=(const NotificationMqttMessageHandler &) = delete;

    void handleMqttMessage(const QList<MqttReceivedMessage> &messages);

    Stream<MyNotificationDto> onNotification() const { return _notifications.stream(); }
    Stream<PublicAnnouncementTopicData> onPublicAnnouncement() const { return _announcements.stream(); }
    Stream<ApiDataUpdateNotification> onApiUpdate() const { return _apiUpdates.stream(); }
    // The logout topic's payload as text; an empty payload gives the empty text.
    Stream<QString> onForcedLogout() const { return _forcedLogouts.stream(); }
    Stream<ServiceConnectionUpdates> onServiceConnectionUpdate() const { return _serviceUpdates.stream(); }

    // Closes the five streams; later messages publish nothing.
    void dispose();

private:
    void handleOne(const MqttReceivedMessage &message);
    void handleServiceUpdate(const MqttReceivedMessage &message);
    void handleServiceConnectionState(const MqttReceivedMessage &message);

    QString _uniqueName;
    // None when the unique name is not a safe topic segment.
    std::optional<QString> _notificationTopic;
    std::optional<QString> _logoutTopic;
    NotificationMqttPayloadParser _parser;
    DuplicateMessageFilter _filter;
    Logger *_logger;

    MyStreamController<MyNotificationDto> _notifications;
    MyStreamController<PublicAnnouncementTopicData> _announcements;
    MyStreamController<ApiDataUpdateNotification> _apiUpdates;
    MyStreamController<QString> _forcedLogouts;
    MyStreamController<ServiceConnectionUpdates> _serviceUpdates;
};

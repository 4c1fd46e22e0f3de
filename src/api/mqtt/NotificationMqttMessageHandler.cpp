/*
 * Sorts incoming MQTT messages by topic, has the payload parsed and adds the result to the stream
 * for that kind of message. handleOne tests the topics in a fixed order and stops at the first
 * match, so a message reaches one stream at most. A message that cannot be parsed is dropped and
 * the ones after it are still handled. The two service topics share one stream, which the client
 * merges with the broker's own connection states.
 */
#include "api/mqtt/NotificationMqttMessageHandler.h"

#include "api/MqttTopicHelper.h"
#include "core/Logger.h"

namespace {

// One unsafe segment rejects the whole topic, otherwise the segments "a" and "b" become "a/b".
// Where this gives none, handleOne skips the branch for that topic.
std::optional<QString> safeTopic(const QStringList &segments)
{
    for (const QString &segment : segments) {
        if (!MqttTopicHelper::isSafeTopicSegment(segment))
            return std::nullopt;
    }
    return segments.join(QLatin1Char('/'));
}

} // namespace

// Both topics are computed from the member, as the parameter is already moved from. Members are
// initialised in the order of their declaration, so _uniqueName has to be declared before them.
NotificationMqttMessageHandler::NotificationMqttMessageHandler(QString uniqueName)
    : _uniqueName(std::move(uniqueName))
    , _notificationTopic(safeTopic(MqttTopicHelper::getUserNotificationTopic(_uniqueName)))
    , _logoutTopic(safeTopic(MqttTopicHelper::getUserLogoutTopic(_uniqueName)))
    , _logger(&Logger::instance())
{
}

// The client stops its connection before it calls this, so no message slot is still attached when
// the streams close.
void NotificationMqttMessageHandler::dispose()
{
    _notifications.close();
    _announcements.close();
    _apiUpdates.close();
    _forcedLogouts.close();
    _serviceUpdates.close();
}

void NotificationMqttMessageHandler::handleMqttMessage(const QList<MqttReceivedMessage> &messages)
{
    for (const MqttReceivedMessage &message : messages)
        handleOne(message);
}

void NotificationMqttMessageHandler::handleOne(const MqttReceivedMessage &message)
{
    const QString &topic = message.topic;
    if (topic.isEmpty()) {
        _logger->log(QStringLiteral("NotificationMqttClient >> Received message with no topic"), {}, AppLogLevel::error);
        return;
    }
    _logger->log(QStringLiteral("NotificationMqttClient >> Received message from topic: {topic}"), {topic},
                 AppLogLevel::verbose);

    // A prefix test, so topics below the user's notification topic are taken as well. A payload
    // that does not parse ends here and is not offered to the later branches.
    if (_notificationTopic && topic.startsWith(*_notificationTopic)) {
        auto notification = _parser.parseNotification(message);
        if (!notification)
            return;
        // The notification is moved out in this branch only, which is why the other one can still
        // read its id.
        if (_filter.isNewNotification(*notification)) {
            _notifications.add(std::move(*notification));
        } else {
            _logger->log(QStringLiteral("NotificationMqttClient >> Duplicate notification received: {id}"),
                         {QString::fromStdString(notification->id)}, AppLogLevel::info);
        }
        return;
    }
    // The return stands outside the test, so an update that does not parse is not reported as an
    // unknown topic.
    if (topic.startsWith(u"api/")) {
        if (auto update = _parser.parseApiUpdate(message))
            _apiUpdates.add(std::move(*update));
        return;
    }
    if (topic.startsWith(u"public/")) {
        const auto notification = _parser.parseNotification(message);
        if (!notification) {
            _logger->log(QStringLiteral("NotificationMqttClient >> Received public announcement with no/invalid payload"),
                         {}, AppLogLevel::error);
            return;
        }
        // The announcement needs both halves, the payload parsed above and the data in the topic
        // itself. Announcements do not pass through _filter, so a repeated one is delivered again.
        auto announcement = MqttTopicHelper::extractPublicAnnouncementData(topic, *notification);
        if (!announcement) {
            _logger->log(
                QStringLiteral("NotificationMqttClient >> Received public announcement topic with an unexpected format"),
                {}, AppLogLevel::error);
            return;
        }
        _announcements.add(std::move(*announcement));
        return;
    }
    if (_logoutTopic && topic.startsWith(*_logoutTopic)) {
        // Tests whether there is a text, not whether it has characters: an empty text is still
        // sent on as a logout.
        auto text = NotificationMqttPayloadParser::decodeUtf8(message.payload);
        if (!text) {
            _logger->logError(QStringLiteral("logout payload is not valid UTF-8"),
                              QStringLiteral("NotificationMqttClient >> Caught an error"));
            return;
        }
        _forcedLogouts.add(std::move(*text));
        return;
    }
    // An exact comparison, unlike the prefixes above: "system/x" would end up as an unknown topic.
    if (topic == u"system") {
        handleServiceUpdate(message);
        return;
    }
    if (topic == u"conn_status") {
        handleServiceConnectionState(message);
        return;
    }
    _logger->log(QStringLiteral("NotificationMqttClient >> Received message from unknown topic: {topic}"), {topic},
                 AppLogLevel::error);
}

void NotificationMqttMessageHandler::handleServiceUpdate(const MqttReceivedMessage &message)
{
    const auto update = _parser.parseServiceUpdate(message);
    if (!update)
        return;
    if (update->updateType == SystemServiceUpdateType::swaggerGeneratedUnknown) {
        _logger->log(QStringLiteral("NotificationMqttClient >> Received system update: unknown"), {},
                     AppLogLevel::error);
        return;
    }
    // Every recognised update type is passed on as started, in a list of one entry because the
    // stream carries lists.
    _serviceUpdates.add({ServiceConnectionUpdate{update->service, InternalSystemServiceUpdateType::started}});
}

void NotificationMqttMessageHandler::handleServiceConnectionState(const MqttReceivedMessage &message)
{
    const auto status = _parser.parseServiceConnectionState(message);
    if (!status)
        return;
    ServiceConnectionUpdates updates;
    updates.reserve(qsizetype(status->serviceStatuses.size()));
    for (const ServiceConnectionStateDto &entry : status->serviceStatuses) {
        switch (entry.state) {
        case SystemServiceConnectionStateTypes::connected:
            updates.append({entry.service, InternalSystemServiceUpdateType::connected});
            break;
        case SystemServiceConnectionStateTypes::disconnected:
            updates.append({entry.service, InternalSystemServiceUpdateType::disconnected});
            break;
        // One unknown state discards the whole message: for connected, unknown, disconnected
        // nothing is sent, not even the first entry. Listeners therefore get a complete list or
        // none.
        case SystemServiceConnectionStateTypes::swaggerGeneratedUnknown:
            _logger->log(
                QStringLiteral("NotificationMqttClient >> Received system service connection state update: unknown"),
                {}, AppLogLevel::error);
            return;
        }
    }
    // Sent as one event, so listeners see all services of a message together. A message without
    // any service sends an empty list.
    _serviceUpdates.add(std::move(updates));
}

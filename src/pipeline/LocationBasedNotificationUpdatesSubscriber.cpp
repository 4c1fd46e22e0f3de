/*
 * Turns raw API update messages into typed notification updates. The constructor obtains a
 * subscriber for the notification service and listens to it; adding and removing locations then
 * decides which topics that subscriber follows. A message whose payload parses goes out through
 * _updates, while the others are logged and dropped.
 */
#include "pipeline/LocationBasedNotificationUpdatesSubscriber.h"

#include "api/MqttTopicHelper.h"
#include "core/Logger.h"
#include "pipeline/ApiUpdateSubscriber.h"
#include "pipeline/NotificationServiceMgr.h"

LocationBasedNotificationUpdatesSubscriber::LocationBasedNotificationUpdatesSubscriber()
    : _apiUpdateSubscriber(
          NotificationServiceMgr::instance().createApiUpdateSubscriber({SystemServiceType::notificationservice}))
{
    // The callback captures this, so it must not outlive the object: dispose(), which the
    // destructor also runs, ends it.
    _subscriptions.add(_apiUpdateSubscriber->onUpdate().listen([this](const ApiDataUpdateNotification &message) {
        if (!message.payload) {
            Logger::instance().log(QStringLiteral("Notification update payload is null. Topic: {topic}"),
                                   {message.topic}, AppLogLevel::error);
            return;
        }
        WireResult<MyNotificationUpdateDto> update = MyNotificationUpdateDto::fromJsonText(message.payload->toStdString());
        if (!update.ok()) {
            // Never the payload's text: it can name a patient, and logs are uploaded.
            Logger::instance().log(
                QStringLiteral("Failed to parse notification update. Topic: {topic}, size: {size} bytes, Error: {error}"),
                {message.topic, QString::number(message.payload->toUtf8().size()),
                 QString::fromStdString(update.error().describe())},
                AppLogLevel::error);
            return;
        }
        // The value may be taken only after the ok() check above, and it is moved out, so update
        // is not used again.
        _updates.add(std::move(update).value());
    }));
}

LocationBasedNotificationUpdatesSubscriber::~LocationBasedNotificationUpdatesSubscriber()
{
    dispose();
}

Stream<SystemConnectionStatusData> LocationBasedNotificationUpdatesSubscriber::onServiceReconnect() const
{
    return _apiUpdateSubscriber->onReconnect();
}

std::optional<QString> LocationBasedNotificationUpdatesSubscriber::locationNotificationUpdateTopic(
    const QString &locationId)
{
    return MqttTopicHelper::toTopic({QStringLiteral("api"), QStringLiteral("locations"), locationId,
                                     QStringLiteral("notification"), QStringLiteral("update")});
}

QStringList LocationBasedNotificationUpdatesSubscriber::_topicsOf(const QSet<QString> &locationIds)
{
    QStringList topics;
    // An id without a topic is skipped and the rest of the set still goes through. Adding and
    // removing both build their topics here, so a removal names exactly what the add did.
    for (const QString &id : locationIds) {
        if (const std::optional<QString> topic = locationNotificationUpdateTopic(id))
            topics.append(*topic);
    }
    return topics;
}

void LocationBasedNotificationUpdatesSubscriber::addLocations(const QSet<QString> &locationIds)
{
    _apiUpdateSubscriber->addSubscriptions(_topicsOf(locationIds));
}

void LocationBasedNotificationUpdatesSubscriber::removeLocations(const QSet<QString> &locationIds)
{
    _apiUpdateSubscriber->removeSubscriptions(_topicsOf(locationIds));
}

void LocationBasedNotificationUpdatesSubscriber::dispose()
{
    // A second call, such as the destructor's after an explicit dispose(), ends here.
    if (_subscriptions.isDisposed())
        return;
    // Listening stops first, so no late message is added to _updates once it is closed.
    _subscriptions.dispose();
    _updates.close();
    _apiUpdateSubscriber->dispose();
}

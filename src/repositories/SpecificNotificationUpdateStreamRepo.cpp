/*
 * Turns raw messages on notification update topics into decoded records on one shared stream.
 * Holders choose the topics through addLocations and removeLocations, which build them from ids in
 * the same way, so a removal names exactly what was added. Messages then pass through _onUpdate,
 * which logs and drops what it cannot decode, so listeners receive decoded records only.
 */
#include "repositories/SpecificNotificationUpdateStreamRepo.h"

#include "api/MqttTopicHelper.h"
#include "core/Logger.h"
#include "pipeline/ApiUpdateSubscriber.h"

std::shared_ptr<SpecificNotificationUpdateStreamRepo> SpecificNotificationUpdateStreamRepo::acquire()
{
    // No key is given, so all callers share one instance.
    return acquireShared<SpecificNotificationUpdateStreamRepo>(
        [] { return std::make_shared<SpecificNotificationUpdateStreamRepo>(InternalTag{}); });
}

SpecificNotificationUpdateStreamRepo::SpecificNotificationUpdateStreamRepo(InternalTag)
    : RepoBase({SystemServiceType::notificationhistory, SystemServiceType::notificationservice})
{
    // Starts with neither topics nor a load: what is followed depends on the ids that holders add
    // later.
    start({.onUpdate = [this](const ApiDataUpdateNotification &message) { _onUpdate(message); }});
}

std::optional<QString> SpecificNotificationUpdateStreamRepo::topicOf(const QString &notificationId)
{
    return MqttTopicHelper::toTopic(
        {QStringLiteral("api"), QStringLiteral("notification"), notificationId, QStringLiteral("update")});
}

QStringList SpecificNotificationUpdateStreamRepo::_topicsOf(const QStringList &notificationIds)
{
    QStringList topics;
    for (const QString &id : notificationIds) {
        // An id without a topic is left out and the others still go through, so the result can be
        // shorter than the input or empty.
        if (const std::optional<QString> topic = topicOf(id))
            topics.append(*topic);
    }
    return topics;
}

void SpecificNotificationUpdateStreamRepo::addLocations(const QStringList &notificationIds)
{
    const QStringList topics = _topicsOf(notificationIds);
    if (!isDisposed() && !topics.isEmpty())
        apiUpdateSubscriber()->addSubscriptions(topics);
}

void SpecificNotificationUpdateStreamRepo::removeLocations(const QStringList &notificationIds)
{
    const QStringList topics = _topicsOf(notificationIds);
    // Does nothing after disposal, so a holder must remove its ids before it releases this
    // repository.
    if (!isDisposed() && !topics.isEmpty())
        apiUpdateSubscriber()->removeSubscriptions(topics);
}

void SpecificNotificationUpdateStreamRepo::disposeRepo()
{
    _updates.close();
}

void SpecificNotificationUpdateStreamRepo::_onUpdate(const ApiDataUpdateNotification &message)
{
    // A missing payload and an empty one are treated alike, as neither holds an update to decode.
    if (!message.payload || message.payload->isEmpty()) {
        Logger::instance().log(QStringLiteral("Received empty payload for notification update. Topic {topic}"),
                               {message.topic}, AppLogLevel::error);
        return;
    }
    WireResult<MyNotificationUpdateDto> decoded = MyNotificationUpdateDto::fromJsonText(message.payload->toStdString());
    if (!decoded.ok()) {
        // Never the payload's text: its custom data can name a patient, and logs are uploaded.
        Logger::instance().log(
            QStringLiteral("Failed to decode notification update payload. Topic {topic}, size: {size} bytes, Error: {error}"),
            {message.topic, QString::number(message.payload->toUtf8().size()),
             QString::fromStdString(decoded.error().describe())},
            AppLogLevel::error);
        return;
    }
    // Moves the record out of the result, which is not used again.
    _updates.add(std::move(decoded).value());
}

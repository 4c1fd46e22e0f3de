// Feeds arbitrary topics and payloads to the MQTT message handler and the topic
// helper. Input: the topic, a newline, the payload (no newline: all topic). The
// handler keeps its duplicate filter across inputs, as it does across messages.
#include "api/MqttTopicHelper.h"
#include "api/mqtt/NotificationMqttMessageHandler.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "core/SubscriptionGroup.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Formats what it is given, as a real logger would, and drops it.
class SilentLogger : public Logger
{
public:
    void log(const QString &message, const QStringList &messageArgs, AppLogLevel) override
    {
        sink += message.size() + messageArgs.join(QString()).size();
    }
    void logError(const QVariant &error, const std::optional<QString> &message, const QStringList &messageArgs,
                  const std::optional<QString> &, AppLogLevel) override
    {
        sink += error.toString().size() + message.value_or(QString()).size() + messageArgs.join(QString()).size();
    }
    qsizetype sink = 0;
};

struct Harness
{
    Harness()
    {
        ServiceLocator::registerSingleton<Logger>(std::make_shared<SilentLogger>());
        handler = std::make_unique<NotificationMqttMessageHandler>(QStringLiteral("fuzz"));
        group.add(handler->onNotification().listen([this](const MyNotificationDto &n) { delivered += n.id.size(); }));
        group.add(handler->onPublicAnnouncement().listen(
            [this](const PublicAnnouncementTopicData &a) { delivered += a.toJson().dump().size(); }));
        group.add(handler->onApiUpdate().listen(
            [this](const ApiDataUpdateNotification &u) { delivered += u.toString().size() + u.toJson().dump().size(); }));
        group.add(handler->onForcedLogout().listen([this](const QString &p) { delivered += p.size(); }));
        group.add(handler->onServiceConnectionUpdate().listen([this](const ServiceConnectionUpdates &list) {
            for (const auto &u : list)
                delivered += u.toJson().dump().size();
        }));
    }

    std::unique_ptr<NotificationMqttMessageHandler> handler;
    SubscriptionGroup group;
    std::size_t delivered = 0;
};

Harness *harness = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    harness = new Harness;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    MqttReceivedMessage message;
    message.topic = QString::fromUtf8(newline < 0 ? input : input.left(newline));
    if (newline >= 0)
        message.payload = input.mid(newline + 1);

    // The same message twice in one batch, behind one without a topic.
    harness->handler->handleMqttMessage({MqttReceivedMessage{QString(), message.payload}, message, message});
    QCoreApplication::processEvents();

    const QString &topic = message.topic;
    const QString payloadText = QString::fromUtf8(message.payload);
    (void)MqttTopicHelper::matchedTopic(topic, payloadText);
    (void)MqttTopicHelper::matchedTopic(payloadText, topic);
    (void)MqttTopicHelper::extractNewNotificationLocationData(topic);
    (void)MqttTopicHelper::extractPublicAnnouncementData(topic, MyNotificationDto{});
    (void)MqttTopicHelper::extractLocationPatientAssignData(topic, message.payload);
    if (const auto joined = MqttTopicHelper::toTopic(topic.split(QLatin1Char('/')))) {
        // A topic that passes the segment rule joins back to itself.
        if (*joined != topic)
            std::abort();
    }
    if (MqttTopicHelper::isSafeTopicSegment(payloadText)
        && (payloadText.contains(QLatin1Char('/')) || payloadText.contains(QLatin1Char('+'))
            || payloadText.contains(QLatin1Char('#')) || payloadText.contains(QChar(u'\0'))))
        std::abort();
    return 0;
}

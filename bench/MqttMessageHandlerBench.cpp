// Throughput of the MQTT message handler on the notification path: route by
// topic, decode the payload (UTF-8, JSON, record), de-duplicate, publish to
// a listener. The target is 100,000 messages a second on one core.
#include "api/mqtt/NotificationMqttMessageHandler.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "core/SubscriptionGroup.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

class NullLogger : public Logger
{
public:
    void log(const QString &, const QStringList &, AppLogLevel) override {}
    void logError(const QVariant &, const std::optional<QString> &, const QStringList &, const std::optional<QString> &,
                  AppLogLevel) override
    {
    }
};

const QString kTopic = QStringLiteral("user/nurse.jane/notification/new");

QByteArray notificationPayload(int n)
{
    return QByteArray::fromStdString(
        R"({"id":"6f1c2a9e-3b7d-4e52-9a61-)" + std::to_string(100000000000 + n) + R"(","time":"2024-03-05T08:15:30.123456Z",)"
        R"("title":"Nurse call, room 204 bed 2","type":0,"locId":"a3e9b1c7-5d24-4f8a-b6e0-1f2c3d4e5f60",)"
        R"("loc":"Ward 2 East, Room 204","locType":4,"currentLocId":"a3e9b1c7-5d24-4f8a-b6e0-1f2c3d4e5f60",)"
        R"("name":"Jane Doe","cat":"14","level":1,)"
        R"("alert":{"priority":7,"tone":3,"minVol":60,"vibrate":true,"mode":1,"wakeUp":true,"unlock":false}})");
}

// Each message its own batch, as libmosquitto mostly hands them over.
void run(benchmark::State &state, const std::vector<MqttReceivedMessage> &messages)
{
    NotificationMqttMessageHandler handler(QStringLiteral("nurse.jane"));
    SubscriptionGroup group;
    std::size_t delivered = 0;
    group.add(handler.onNotification().listen([&](const MyNotificationDto &) { ++delivered; }));
    std::size_t i = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const MqttReceivedMessage &message = messages[i++ % messages.size()];
        handler.handleMqttMessage({message});
        bytes += message.payload.size();
        if ((i & 255) == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(delivered);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
    state.counters["delivered"] = double(delivered);
}

// Every message new: ids cycle through far more than the filter's 500 keys.
void handleNewNotifications(benchmark::State &state)
{
    std::vector<MqttReceivedMessage> messages;
    for (int n = 0; n < 4096; ++n)
        messages.push_back({kTopic, notificationPayload(n)});
    run(state, messages);
}
BENCHMARK(handleNewNotifications);

// The same notification again and again: parsed, then dropped by the filter.
void handleDuplicateNotifications(benchmark::State &state)
{
    run(state, {MqttReceivedMessage{kTopic, notificationPayload(1)}});
}
BENCHMARK(handleDuplicateNotifications);

// "api" updates pass undecoded beyond UTF-8.
void handleApiUpdates(benchmark::State &state)
{
    NotificationMqttMessageHandler handler(QStringLiteral("nurse.jane"));
    SubscriptionGroup group;
    std::size_t delivered = 0;
    group.add(handler.onApiUpdate().listen([&](const ApiDataUpdateNotification &) { ++delivered; }));
    const MqttReceivedMessage message{QStringLiteral("api/locations/a3e9b1c7/notification/update"), notificationPayload(7)};
    std::size_t i = 0;
    for (auto _ : state) {
        handler.handleMqttMessage({message});
        if ((++i & 255) == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(delivered);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(handleApiUpdates);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ServiceLocator::registerSingleton<Logger>(std::make_shared<NullLogger>());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

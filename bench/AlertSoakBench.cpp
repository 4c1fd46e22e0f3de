// A soak of the alerting path: ten new notifications a second for ten
// minutes, each accepted or ended a few seconds later, with the program's own
// logger uploading to the back end, its store on disk, its players playing to
// a private pulseaudio and its toasts shown by a notification server on a
// private bus. Goal: the delivery receipt's p99 (publish at the broker to
// arrival at the back end) at most 50 ms in every minute, so a stall of the
// program's thread every few minutes shows in the minute it falls in. The publisher paces itself on a thread of
// its own and the back end serves from another, so a stall delays receipts
// instead of hiding in a late publish. Fails only when a receipt never comes.
#include "AlertPath.h"

#include "api/wire/UpdateStatusRecords.h"
#include "platform/FreedesktopNotifications.h"
#include "platform/LocalNotificationPluginWrapper.h"
#include "support/FakeNotificationServer.h"
#include "support/PulseAudioLauncher.h"
#include "support/SoundFixtureFiles.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorimbaPlugin)


namespace {

using namespace alertbench;

constexpr double p99GoalMs = 50;
constexpr int perSecond = 10;
// Accepted after this many notifications (then ended as many later) or ended.
constexpr int settleAfter = 20;
// After the last publish, the time the receipts still have to come.
constexpr int drainTimeoutMs = 10000;

const QString updateTopic = QStringLiteral("api/locations/room-302/notification/update");

QByteArray updatePayload(const QString &id, HistoryNotificationStatus status)
{
    const MyNotificationUpdateDto u{.id = id.toStdString(), .status = status, .time = WireDateTime::utc(0),
                                    .source = StatusUpdateSource::user, .sourceId = me.toStdString()};
    return QByteArray::fromStdString(u.toJson().dump());
}

// Publishes at a steady pace from a thread of its own: notification n, the
// acceptance or end of n - settleAfter and the end of the accepted
// n - 2 * settleAfter. Records when each notification went out.
class PacedPublisher
{
public:
    PacedPublisher(ThreadedMqttClient &client, int count) : _client(client), _count(count), _sent(std::size_t(count)) {}
    ~PacedPublisher() { join(); }

    void start()
    {
        _thread = std::thread([this] { run(); });
    }
    void join()
    {
        if (_thread.joinable())
            _thread.join();
    }
    bool done() const { return _done; }
    int refused() const { return _refused; }
    Clock::time_point sentAt(int n) const { return _sent[std::size_t(n)]; }

private:
    void run()
    {
        const auto period = std::chrono::microseconds(1000000 / perSecond);
        const Clock::time_point begin = Clock::now();
        for (int n = 0; n < _count; ++n) {
            std::this_thread::sleep_until(begin + n * period);
            const QString id = benchId("soak", n);
            _sent[std::size_t(n)] = Clock::now();
            if (!_client.publish(newTopic, notificationPayload(id)))
                ++_refused;
            if (n >= settleAfter) {
                const int settled = n - settleAfter;
                _client.publish(updateTopic, updatePayload(benchId("soak", settled), settled % 2 == 0
                                                                                        ? HistoryNotificationStatus::accepted
                                                                                        : HistoryNotificationStatus::ended));
            }
            if (n >= 2 * settleAfter && (n - 2 * settleAfter) % 2 == 0)
                _client.publish(updateTopic,
                                updatePayload(benchId("soak", n - 2 * settleAfter), HistoryNotificationStatus::ended));
        }
        _done = true;
    }

    ThreadedMqttClient &_client;
    const int _count;
    std::vector<Clock::time_point> _sent;
    std::thread _thread;
    std::atomic<bool> _done = false;
    std::atomic<int> _refused = 0;
};

} // namespace

int main(int argc, char **argv)
{
    prepareProcess();
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("KorimbaBench"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tessaront"));
    const bool brief = briefMode(argc, argv);
    // The brief run: four windows of ten seconds in place of ten minutes.
    const int windows = brief ? 4 : 10;
    const int windowSeconds = brief ? 10 : 60;
    const int count = windows * windowSeconds * perSecond;

    QString why;
    testsupport::PulseAudioLauncher *pulse = testsupport::PulseAudioLauncher::shared(&why);
    if (!pulse) {
        std::fprintf(stderr, "pulseaudio: %s\n", qPrintable(why));
        return 2;
    }
    testsupport::FakeNotificationServer toasts;
    if (const QString failed = toasts.start(); !failed.isEmpty()) {
        std::fprintf(stderr, "notification bus: %s\n", qPrintable(failed));
        return 2;
    }
    testsupport::BrokerLauncher broker;
    if (!broker.start()) {
        std::fprintf(stderr, "broker: %s\n", qPrintable(broker.errorString()));
        return 2;
    }
    ProgramSession session;
    auto &backend = session.app.backend;
    session.app.env.toastService = std::make_shared<LocalNotificationPluginWrapper>(
        std::make_shared<FreedesktopNotifications>(toasts.clientBus()));
    session.app.env.platformAudio = true;
    serveSoundOne(backend, testsupport::wavTone(2000, 8000));
    // The program's own logger, uploading every record.
    session.app.env.recordLogs = false;
    std::atomic<int> logUploads = 0;
    backend.setFallback([&logUploads](const testsupport::FakeRequest &r) {
        if (r.method == "POST" && r.path.endsWith("/updates"))
            return testsupport::FakeAnswer::statusOnly(200);
        if (r.method == "POST" && r.path.endsWith("/logging/save-logs")) {
            ++logUploads;
            return testsupport::FakeAnswer::statusOnly(200);
        }
        return testsupport::FakeAnswer::statusOnly(404);
    });
    ReceiptLog receipts(backend);
    BackendThread backendThread(backend);
    if (!backendThread.isListening() || !session.listen())
        return 2;
    if (!session.start(broker)) {
        std::fprintf(stderr, "the program did not start its session\n");
        return 2;
    }
    if (!waitForSoundOne(backend, 5000)) {
        std::fprintf(stderr, "the program did not store the sound\n");
        return 2;
    }
    ThreadedMqttClient client;
    if (!client.open(broker.host(), broker.port())) {
        std::fprintf(stderr, "publisher could not connect\n");
        return 2;
    }
    // One first notification puts its room's updates in the lists' topics.
    const QString first = benchId("first", 0);
    client.publish(newTopic, notificationPayload(first));
    if (!runUntil(backend, [&] { return receipts.has(first); }, 5000) ||
        !broker.waitForSubscription(updateTopic, 5000)) {
        std::fprintf(stderr, "the first notification was not confirmed\n");
        return 2;
    }

    std::printf("Soak: %d notifications a second for %d x %d s, each accepted or ended %d later\n", perSecond,
                windows, windowSeconds, settleAfter);
    std::vector<double> longestStallMs(std::size_t(windows), 0);
    StallProbe probe;
    PacedPublisher publisher(client, count);
    const Clock::time_point begin = Clock::now();
    publisher.start();
    probe.start();
    for (int w = 0; w < windows; ++w) {
        runUntil(backend, [] { return false; }, windowSeconds * 1000);
        longestStallMs[std::size_t(w)] = probe.longestStallMs();
        probe.start();
    }
    probe.stop();
    runUntil(backend, [&] { return publisher.done() && receipts.count() >= count + 1; }, drainTimeoutMs, 100);
    publisher.join();
    session.stop();

    int lost = 0;
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(windows));
    for (int n = 0; n < count; ++n) {
        const QString id = benchId("soak", n);
        if (!receipts.has(id)) {
            ++lost;
            continue;
        }
        const auto w = std::min<std::size_t>(
            std::size_t(std::chrono::duration_cast<std::chrono::seconds>(publisher.sentAt(n) - begin).count() /
                        windowSeconds),
            std::size_t(windows - 1));
        latencies[w].push_back(msBetween(publisher.sentAt(n), receipts.at(id)));
    }
    bool allMet = true;
    for (int w = 0; w < windows; ++w) {
        const auto &values = latencies[std::size_t(w)];
        const double p99 = percentile(values, 0.99);
        allMet = allMet && p99 <= p99GoalMs;
        char what[64];
        std::snprintf(what, sizeof what, "%s %d: p50 %.1f ms, max %.1f ms, p99", brief ? "window" : "minute", w + 1,
                      percentile(values, 0.5), percentile(values, 1.0));
        printFigure(what, p99, "ms", "<= 50 ms", p99 <= p99GoalMs);
        std::printf("    longest stall of the event loop %.1f ms\n", longestStallMs[std::size_t(w)]);
    }
    std::printf("  p99 in every %s: %s\n", brief ? "window" : "minute", allMet ? "goal met" : "goal missed");
    std::printf("  log uploads: %d\n", logUploads.load());
    printCount("receipts", long(count - lost), count);
    if (receipts.repeats() > 0)
        std::printf("  %d repeated receipts\n", receipts.repeats());
    if (lost > 0 || publisher.refused() > 0) {
        std::printf("LOST: %d receipts, %d publishes refused\n", lost, publisher.refused());
        return 1;
    }
    return 0;
}

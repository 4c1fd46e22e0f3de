// A burst on the alerting path: 1,000 new notifications published within one
// second (from a thread of their own, so the pace does not wait on the
// program). Goals: a delivery receipt for each, none lost, and the event loop
// never stalled longer than 50 ms meanwhile, as a 5 ms probe timer sees it.
// Fails only when a receipt never comes.
#include "AlertPath.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorimbaPlugin)

namespace {

using namespace alertbench;

constexpr double stallGoalMs = 50;
// After the last publish, the time the receipts still have to come.
constexpr int drainTimeoutMs = 30000;

} // namespace

int main(int argc, char **argv)
{
    prepareProcess();
    QGuiApplication application(argc, argv);
    nameApplication();
    const bool brief = briefMode(argc, argv);
    // The brief run keeps the rate: 100 in a tenth of a second.
    const int count = brief ? 100 : 1000;
    const auto window = std::chrono::milliseconds(brief ? 100 : 1000);

    testsupport::BrokerLauncher broker;
    if (!broker.start()) {
        std::fprintf(stderr, "broker: %s\n", qPrintable(broker.errorString()));
        return 2;
    }
    ProgramSession session;
    auto &backend = session.app.backend;
    ReceiptLog receipts(backend);
    if (!session.start(broker)) {
        std::fprintf(stderr, "the program did not start its session\n");
        return 2;
    }
    ThreadedMqttClient publisher;
    if (!publisher.open(broker.host(), broker.port())) {
        std::fprintf(stderr, "publisher could not connect\n");
        return 2;
    }
    std::vector<QString> ids;
    std::vector<QByteArray> payloads;
    for (int n = 0; n < count; ++n) {
        ids.push_back(benchId("burst", n));
        payloads.push_back(notificationPayload(ids.back()));
    }

    std::printf("Burst of %d notifications in %lld ms\n", count, static_cast<long long>(window.count()));
    StallProbe probe;
    probe.start();
    std::atomic<int> refused = 0;
    std::atomic<bool> published = false;
    Clock::time_point lastPublish{};
    const Clock::time_point begin = Clock::now();
    std::thread pacer([&] {
        for (int n = 0; n < count; ++n) {
            std::this_thread::sleep_until(begin + window * n / count);
            if (!publisher.publish(newTopic, payloads[std::size_t(n)]))
                ++refused;
        }
        lastPublish = Clock::now();
        published = true;
    });
    // Until every receipt came, or the drain time after the last publish ran out.
    Clock::time_point publishedAt{};
    runUntil(
        backend,
        [&] {
            if (receipts.count() >= count)
                return true;
            if (!published)
                return false;
            if (publishedAt == Clock::time_point{})
                publishedAt = Clock::now();
            return msBetween(publishedAt, Clock::now()) > drainTimeoutMs;
        },
        drainTimeoutMs + 60000, 50);
    probe.stop();
    pacer.join();

    int receipted = 0;
    int alerted = 0;
    Clock::time_point lastReceipt = begin;
    for (const QString &id : ids) {
        if (receipts.has(id)) {
            ++receipted;
            lastReceipt = std::max(lastReceipt, receipts.at(id));
        }
        alerted += session.reachedQueueOrToast(id);
    }
    std::printf("  published in %.1f ms; last receipt %.1f ms after the first publish\n", msBetween(begin, lastPublish),
                msBetween(begin, lastReceipt));
    session.stop();

    if (receipted == 0) {
        std::printf("no receipts (notifier not built)\n");
        return 1;
    }
    printCount("receipts", receipted, count);
    printCount("in the ringtone queue or a toast", alerted, count);
    printFigure("longest event-loop stall", probe.longestStallMs(), "ms", "<= 50 ms",
                probe.longestStallMs() <= stallGoalMs);
    if (refused > 0)
        std::printf("  %d publishes refused by the library\n", refused.load());
    if (receipted < count || alerted < count) {
        std::printf("LOST: %d receipts, %d alerts\n", count - receipted, count - alerted);
        return 1;
    }
    return 0;
}

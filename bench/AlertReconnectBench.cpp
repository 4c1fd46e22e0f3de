// The alerting path across broker restarts: ten times the broker stops, a new
// notification is published while it is down (and so lost at the broker),
// and the broker comes back. The program hears of it only through the sync
// after its reconnect (GET /notifications/sync, which lists what the server
// holds alerting). Goal: all ten alerted after the reconnects (the delivery
// receipt came and the notification reached the ringtone queue or a toast),
// none lost. Fails when one is lost.
#include "AlertPath.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorimbaPlugin)

namespace {

using namespace alertbench;

// The client waits 7 s after a failed attempt; the rest is the sync.
constexpr int alertTimeoutMs = 20000;

bool mqttDown()
{
    return NotificationServiceMgr::instance().notificationService().connectionStateListenable().value()
        .disconnectedServices.contains(SystemServiceType::mqtt);
}

} // namespace

int main(int argc, char **argv)
{
    prepareProcess();
    QGuiApplication application(argc, argv);
    nameApplication();
    const int restarts = briefMode(argc, argv) ? 2 : 10;

    testsupport::BrokerLauncher broker;
    if (!broker.start()) {
        std::fprintf(stderr, "broker: %s\n", qPrintable(broker.errorString()));
        return 2;
    }
    ProgramSession session;
    auto &backend = session.app.backend;
    ReceiptLog receipts(backend);
    // What the server holds alerting: every notification published so far.
    QStringList alerting;
    backend.on("GET", "/notifications/sync", [&alerting](const testsupport::FakeRequest &) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const QString &id : std::as_const(alerting))
            list.push_back(testsupport::myNotification(id, benchTitle(id)));
        return testsupport::FakeAnswer::json(QByteArray::fromStdString(list.dump()));
    });
    if (!session.start(broker)) {
        std::fprintf(stderr, "the program did not start its session\n");
        return 2;
    }

    std::printf("%d broker restarts, a notification published during each outage\n", restarts);
    const auto alerted = [&](const QString &id) { return receipts.has(id) && session.reachedQueueOrToast(id); };
    std::vector<double> afterRestartMs;
    int lostAtBroker = 0;
    for (int round = 0; round < restarts; ++round) {
        const QString id = benchId("outage", round);
        broker.stop();
        if (!runUntil(backend, mqttDown, 5000, 10))
            std::printf("  round %d: the program did not see the broker go\n", round + 1);
        alerting << id;
        {
            // The server's publish finds no broker.
            ThreadedMqttClient publisher;
            if (!publisher.open(broker.host(), broker.port()) || !publisher.publish(newTopic, notificationPayload(id)))
                ++lostAtBroker;
        }
        if (!broker.restart()) {
            std::fprintf(stderr, "broker did not come back: %s\n", qPrintable(broker.errorString()));
            return 2;
        }
        const Clock::time_point up = Clock::now();
        if (runUntil(backend, [&] { return alerted(id); }, alertTimeoutMs, 10)) {
            afterRestartMs.push_back(msBetween(up, Clock::now()));
            std::printf("  round %d: alerted %.0f ms after the broker came back\n", round + 1, afterRestartMs.back());
        } else {
            std::printf("  round %d: not alerted within %d ms (receipt %s, queue or toast %s)\n", round + 1,
                        alertTimeoutMs, receipts.has(id) ? "yes" : "no", session.reachedQueueOrToast(id) ? "yes" : "no");
        }
    }
    // Each one still alerted at the end: none withdrawn by a later sync.
    int stillAlerted = 0;
    for (const QString &id : std::as_const(alerting))
        stillAlerted += alerted(id);
    session.stop();

    std::printf("  %d of %d publishes lost at the stopped broker\n", lostAtBroker, restarts);
    if (receipts.count() == 0) {
        std::printf("no receipts (notifier not built)\n");
        return 1;
    }
    printCount("alerted after the reconnects", long(afterRestartMs.size()), restarts);
    printCount("alerted at the end", stillAlerted, restarts);
    if (!afterRestartMs.empty())
        std::printf("  %-44s %10.0f ms  (no goal: the client's 7 s retry)\n", "longest broker-up to alert",
                    percentile(afterRestartMs, 1.0));
    if (int(afterRestartMs.size()) < restarts || stillAlerted < restarts) {
        std::printf("LOST: %d of %d notifications\n", restarts - std::min(int(afterRestartMs.size()), stillAlerted),
                    restarts);
        return 1;
    }
    return 0;
}

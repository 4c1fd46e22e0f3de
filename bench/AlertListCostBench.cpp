// The cost of one notification as the user's list grows, and the redraws of
// a window during a burst. The program signed in against a real broker and
// the fake back end, with a window that shows the main shell's badge (the
// number of notifications awaiting a response). Two bursts of new
// notifications, the first with no notification held, the second with 4,000
// held (loaded from the back end before it starts). For each: the CPU time
// of the program's thread per notification, from the first publish until
// every receipt came and every notification is in the list, and the frames
// the window drew meanwhile.
//
// Then the cost of one update at a location screens show: the location
// notifications repository loads a quiet location (no notification held
// besides the one updated) and a busy one (2,000 more), and each update
// changes that notification's state, alternating accepted and reset. The CPU
// per update is the best of several interleaved rounds at each location.
//
// Goals: the CPU per notification with 4,000 held within 20 % of that with
// none held; at most one redraw a frame (60 a second) during a burst; an
// update at the busy location within 20 % of one at the quiet location.
// Figures are printed, not asserted; it fails only when a notification is lost.
#include "AlertPath.h"

#include "api/wire/UpdateStatusRecords.h"
#include "repositories/MultipleLocationNotificationsRepo.h"
#include "repositories/UserNotificationsRepo.h"
#include "screens/mainshell/MainAppNavigationShellVM.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <time.h>

Q_IMPORT_QML_PLUGIN(KorimbaPlugin)

namespace {

using namespace alertbench;

constexpr int heldLarge = 4000;
constexpr double sameWithin = 0.2;
constexpr double framesPerSecondGoal = 60;
constexpr int drainTimeoutMs = 30000;
constexpr int heldAtBusyLocation = 2000;

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct PhaseResult
{
    int count = 0;
    int receipted = 0;
    int listed = 0;
    double cpuPerNotificationMs = 0;
    double durationMs = 0;
    int frames = 0;
};

class Bench
{
public:
    Bench(ProgramSession &session, ThreadedMqttClient &publisher, ReceiptLog &receipts, const int &frames)
        : _session(session), _publisher(publisher), _receipts(receipts), _frames(frames)
    {
    }

    PhaseResult run(const char *prefix, int held, int count, std::chrono::milliseconds window)
    {
        auto &backend = _session.app.backend;
        QStringList heldIds;
        for (int n = 0; n < held; ++n)
            heldIds << benchId("held", n);
        backend.on("GET", "/notifications/my",
                   testsupport::FakeAnswer::json(testsupport::userNotificationsAnswer(heldIds)));
        const std::shared_ptr<UserNotificationsRepo> repo = UserNotificationsRepo::acquire();
        repo->queueNotificationRefresh();
        runUntil(
            backend,
            [&] {
                const auto &state = repo->notificationsState.value();
                return state.hasData() && state.data()->activeNotifications().size() == held;
            },
            20000, 20);
        // The same empty ringtone queue for each burst.
        auto *service = dynamic_cast<NotificationService *>(&NotificationServiceMgr::instance().notificationService());
        if (service && service->ringtoneVibrationMgr())
            QCoro::waitFor(service->ringtoneVibrationMgr()->clearAll());
        settle(300);

        std::vector<QString> ids;
        std::vector<QByteArray> payloads;
        for (int n = 0; n < count; ++n) {
            ids.push_back(benchId(prefix, n));
            payloads.push_back(notificationPayload(ids.back()));
        }
        // Cheap counts first: the checks run on the measured thread.
        const int receiptsBefore = _receipts.count();
        const auto allListed = [&] {
            const auto &state = repo->notificationsState.value();
            if (!state.hasData() || state.data()->activeNotifications().size() < held + count)
                return false;
            for (const QString &id : ids) {
                if (!state.data()->activeNotifications().contains(id))
                    return false;
            }
            return true;
        };
        const auto allReceipted = [&] {
            if (_receipts.count() - receiptsBefore < count)
                return false;
            for (const QString &id : ids) {
                if (!_receipts.has(id))
                    return false;
            }
            return true;
        };

        const int framesBefore = _frames;
        const double cpuBefore = threadCpuMs();
        std::atomic<bool> published = false;
        const Clock::time_point begin = Clock::now();
        std::thread pacer([&] {
            for (int n = 0; n < count; ++n) {
                std::this_thread::sleep_until(begin + window * n / count);
                _publisher.publish(newTopic, payloads[std::size_t(n)]);
            }
            published = true;
        });
        Clock::time_point publishedAt{};
        runUntil(
            backend,
            [&] {
                if (published && allReceipted() && allListed())
                    return true;
                if (!published)
                    return false;
                if (publishedAt == Clock::time_point{})
                    publishedAt = Clock::now();
                return msBetween(publishedAt, Clock::now()) > drainTimeoutMs;
            },
            drainTimeoutMs + 60000, 5);
        const Clock::time_point end = Clock::now();
        const double cpuAfter = threadCpuMs();
        pacer.join();
        // The last folded redraw comes within a frame.
        settle(50);

        PhaseResult result;
        result.count = count;
        for (const QString &id : ids)
            result.receipted += _receipts.has(id);
        const auto &state = repo->notificationsState.value();
        for (const QString &id : ids)
            result.listed += state.hasData() && state.data()->activeNotifications().contains(id);
        result.cpuPerNotificationMs = (cpuAfter - cpuBefore) / count;
        result.durationMs = msBetween(begin, end);
        result.frames = _frames - framesBefore;
        repo->release();
        return result;
    }

private:
    ProgramSession &_session;
    ThreadedMqttClient &_publisher;
    ReceiptLog &_receipts;
    const int &_frames;
};

struct LocationUpdateCost
{
    bool loaded = false;
    double quietUs = 0;
    double busyUs = 0;
};

// The updated notification of a location: "<location>-updated".
nlohmann::ordered_json locationItem(const QString &id, const QString &location)
{
    nlohmann::ordered_json item = testsupport::notificationListItem(id);
    item["locId"] = location.toStdString();
    return item;
}

LocationUpdateCost measureLocationUpdates(ProgramSession &session, int updatesPerRound, int rounds)
{
    const QString quiet = QStringLiteral("quiet-unit");
    const QString busy = QStringLiteral("busy-unit");
    nlohmann::ordered_json quietList = nlohmann::ordered_json::array({locationItem(quiet + "-updated", quiet)});
    nlohmann::ordered_json busyList = nlohmann::ordered_json::array();
    for (int n = 0; n < heldAtBusyLocation; ++n)
        busyList.push_back(locationItem(benchId("busy", n), busy));
    busyList.push_back(locationItem(busy + "-updated", busy));
    const nlohmann::ordered_json answer{
        {"locationIdToNotifications", {{quiet.toStdString(), quietList}, {busy.toStdString(), busyList}}}};
    auto &backend = session.app.backend;
    backend.on("POST", "/notifications/bylocation", testsupport::FakeAnswer::json(QByteArray::fromStdString(answer.dump())));

    LocationUpdateCost cost;
    const std::shared_ptr<MultipleLocationNotificationsRepo> repo = MultipleLocationNotificationsRepo::acquire();
    repo->addLocations({quiet, busy});
    const auto heldAt = [&](const QString &location) {
        const auto &state = repo->notificationsState.value();
        const auto *map = state.hasData() ? state.data()->notificationsByLocation.find(location) : nullptr;
        return map ? int(map->size()) : -1;
    };
    cost.loaded = runUntil(
        backend, [&] { return heldAt(quiet) == 1 && heldAt(busy) == heldAtBusyLocation + 1; }, 20000, 20);
    if (cost.loaded) {
        // A screen's listener: it reads its location's map when that one changed.
        qsizetype seen = 0;
        repo->notificationsState.addListener([&] {
            const auto &data = *repo->notificationsState.value().data();
            if (const auto *map = data.changedLocationId ? data.notificationsByLocation.find(*data.changedLocationId) : nullptr)
                seen += map->size();
        });
        const auto roundAt = [&](const QString &location) {
            MyNotificationUpdateDto update{.id = (location + "-updated").toStdString(),
                                           .status = HistoryNotificationStatus::accepted,
                                           .time = WireDateTime::utc(0),
                                           .source = StatusUpdateSource::user,
                                           .sourceId = "nurse.two"};
            const double before = threadCpuMs();
            for (int n = 0; n < updatesPerRound; ++n) {
                update.status = n % 2 ? HistoryNotificationStatus::reset : HistoryNotificationStatus::accepted;
                repo->handleNotificationUpdate(update);
            }
            return (threadCpuMs() - before) * 1000.0 / updatesPerRound;
        };
        std::vector<double> quietRounds;
        std::vector<double> busyRounds;
        for (int r = 0; r < rounds; ++r) {
            quietRounds.push_back(roundAt(quiet));
            busyRounds.push_back(roundAt(busy));
        }
        cost.quietUs = *std::min_element(quietRounds.begin(), quietRounds.end());
        cost.busyUs = *std::min_element(busyRounds.begin(), busyRounds.end());
        if (seen == 0)
            cost.loaded = false;
    }
    repo->release();
    return cost;
}

void printPhase(const char *name, const PhaseResult &r)
{
    std::printf("%s: %d notifications in %.0f ms until the last was listed and receipted\n", name, r.count, r.durationMs);
    printCount("  receipts", r.receipted, r.count);
    printCount("  in the user's list", r.listed, r.count);
    const double seconds = std::max(r.durationMs, 1.0) / 1000.0;
    const double fps = r.frames / seconds;
    std::printf("  %-44s %10d     (%.0f a second)\n", "window redraws during the burst", r.frames, fps);
    printFigure("  redraws a second", fps, "/s", "<= 60 /s", fps <= framesPerSecondGoal * 1.05);
}

} // namespace

int main(int argc, char **argv)
{
    prepareProcess();
    // Drawn by the software renderer, so offscreen runs count real frames.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication application(argc, argv);
    nameApplication();
    const bool brief = briefMode(argc, argv);
    const int count = brief ? 300 : 1000;
    const auto window = std::chrono::milliseconds(brief ? 300 : 1000);

    testsupport::BrokerLauncher broker;
    if (!broker.start()) {
        std::fprintf(stderr, "broker: %s\n", qPrintable(broker.errorString()));
        return 2;
    }
    ProgramSession session;
    ReceiptLog receipts(session.app.backend);
    if (!session.start(broker)) {
        std::fprintf(stderr, "the program did not start its session\n");
        return 2;
    }
    ThreadedMqttClient publisher;
    if (!publisher.open(broker.host(), broker.port())) {
        std::fprintf(stderr, "publisher could not connect\n");
        return 2;
    }

    int frames = 0;
    int result = 0;
    {
        // The shell's badge in a window of its own.
        auto vm = std::make_unique<MainAppNavigationShellVM>();
        QQmlEngine engine;
        engine.rootContext()->setContextProperty(QStringLiteral("vm"), vm.get());
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
Rectangle {
    width: 240; height: 64; color: "white"
    Text { anchors.centerIn: parent; text: "Notifications " + vm.count }
})",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        auto *item = qobject_cast<QQuickItem *>(root.get());
        if (!item) {
            std::fprintf(stderr, "badge window: %s\n", qPrintable(component.errorString()));
            return 2;
        }
        QQuickWindow badgeWindow;
        badgeWindow.resize(240, 64);
        item->setParentItem(badgeWindow.contentItem());
        QObject::connect(&badgeWindow, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
        badgeWindow.show();
        settle(300);
        if (frames == 0)
            std::printf("  (the window draws no frames on this platform: redraws not measured)\n");

        Bench bench(session, publisher, receipts, frames);
        std::printf("CPU per notification as the list grows (%s run)\n", brief ? "brief" : "full");
        const PhaseResult none = bench.run("empty", 0, count, window);
        const PhaseResult large = bench.run("large", heldLarge, count, window);
        printPhase("0 held", none);
        printPhase("4,000 held", large);
        std::printf("  %-44s %10.3f ms\n", "CPU per notification, 0 held", none.cpuPerNotificationMs);
        std::printf("  %-44s %10.3f ms\n", "CPU per notification, 4,000 held", large.cpuPerNotificationMs);
        const double ratio = none.cpuPerNotificationMs > 0 ? large.cpuPerNotificationMs / none.cpuPerNotificationMs : 0;
        printFigure("ratio 4,000 held / 0 held", ratio, "x", "0.8 - 1.2",
                    std::abs(ratio - 1.0) <= sameWithin);
        if (none.receipted < count || large.receipted < count || none.listed < count || large.listed < count) {
            std::printf("LOST: receipts %d + %d, listed %d + %d of %d each\n", none.receipted, large.receipted,
                        none.listed, large.listed, count);
            result = 1;
        }

        std::printf("CPU per update at a location screens show (%s run)\n", brief ? "brief" : "full");
        const LocationUpdateCost location = measureLocationUpdates(session, brief ? 5000 : 20000, brief ? 5 : 9);
        if (!location.loaded) {
            std::printf("LOST: the locations did not load\n");
            result = 1;
        } else {
            std::printf("  %-44s %10.3f us\n", "CPU per update, 0 more held at the location", location.quietUs);
            std::printf("  %-44s %10.3f us\n", "CPU per update, 2,000 more held", location.busyUs);
            const double locationRatio = location.quietUs > 0 ? location.busyUs / location.quietUs : 0;
            printFigure("ratio 2,000 held / 0 held at a location", locationRatio, "x", "0.8 - 1.2",
                        std::abs(locationRatio - 1.0) <= sameWithin);
        }
        root.reset();
        vm->dispose();
    }
    session.stop();
    return result;
}

// The location screens under load, each figure beside its goal:
//  - a topology of 2,000 rooms: from the answer's data to the list's first
//    frame on screen (goal 100 ms), and the view model's part of it;
//  - a dashboard of 200 locations, each row with its own view model: from a
//    notification update reaching the location repository to the row's
//    count changing (goal one frame, 16.7 ms). The broker's part of the way
//    is the MQTT client's, measured by the alerting benchmarks;
//  - a room's notifications tab with 2,000 active notifications, then its
//    5,000 past ones shown: the longest the event loop is held while each
//    list opens (goal 100 ms).
// Fails only when it cannot measure. --brief (or KORIMBA_BENCH_BRIEF=1)
// takes fewer samples.
#include "api/wire/UpdateStatusRecords.h"
#include "core/ServiceLocator.h"
#include "repositories/MultipleLocationNotificationsRepo.h"
#include "screens/homedashboard/HomeDashboardVM.h"
#include "screens/homedashboard/LocationDashboardItemVM.h"
#include "screens/mytopology/MyTopologyListVM.h"
#include "support/LocationWorld.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Runs three measurements in turn against one LocationWorld, whose data each of them sets up
// before it opens its view or view models. Each gathers one sample per run into a Figures and
// prints the result only once its runs are through; a wait that times out or an item that is not
// found ends it early with false. A false makes main return 1 after the remaining measurements
// have had their turn, whereas a missed goal shows only in the printed text. Main sets the
// environment before it creates the application object, and sends the deferred deletes once the
// world is gone.
Q_IMPORT_QML_PLUGIN(KorimbaPlugin)

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::LocationWorld;

double msSince(Clock::time_point from)
{
    // A floating-point duration keeps the fraction; a cast to whole milliseconds would turn 0.4 ms
    // into 0.
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

bool briefMode(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--brief") == 0)
            return true;
    }
    const char *env = std::getenv("KORIMBA_BENCH_BRIEF");
    // An empty value or "0" leaves brief mode off; any other text, even "false", turns it on. The
    // flag is looked at first, so it wins over a "0" here.
    return env && *env && std::strcmp(env, "0") != 0;
}

struct Figures
{
    std::vector<double> samples;
    double worst() const { return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end()); }
    double median() const
    {
        if (samples.empty())
            return 0;
        std::vector<double> sorted = samples;
        std::sort(sorted.begin(), sorted.end());
        // With an even count this takes the upper of the two middle values: for 10 samples, index
        // 5, the sixth smallest.
        return sorted[sorted.size() / 2];
    }
};

void print(const char *name, const Figures &f, double goalMs)
{
    // The verdict goes by the worst sample, so one slow run prints OVER even when the median is
    // well within the goal.
    std::printf("%-52s worst %7.2f ms  median %7.2f ms  (goal <= %.1f ms, %zu runs) %s\n", name, f.worst(), f.median(),
                goalMs, f.samples.size(), f.worst() <= goalMs ? "ok" : "OVER");
}

// The ids are a contract with dashboardBench, which subscribes to rooms "r1", "r2" and so on under
// the role "u1-nurse".
TopologyDto bigTopology(int rooms)
{
    TopologyDto topology;
    topology.enterprise = EnterpriseDto{.id = "e1", .name = "General Hospital"};
    topology.facilities.push_back(FacilityDto{.id = "f1", .name = "Main"});
    topology.units.push_back(UnitDto{.id = "u1", .facilityId = "f1", .name = "Ward 1"});
    for (int i = 1; i <= rooms; ++i)
        topology.rooms.push_back(RoomDto{.id = "r" + std::to_string(i), .name = "Room " + std::to_string(i)});
    topology.roles = {
        RoleDto{.id = "u1-nurse", .name = "Nurse", .idOfLocation = "u1", .type = TopologyLocationType::room},
        RoleDto{.id = "u1-aide", .name = "Aide", .idOfLocation = "u1", .type = TopologyLocationType::room},
        RoleDto{.id = "u1-charge", .name = "Charge", .idOfLocation = "u1", .type = TopologyLocationType::unit},
    };
    return topology;
}

// The topology screen, shown, takes 2,000 rooms at once.
bool topologyBench(LocationWorld &world, int runs)
{
    const TopologyDto big = bigTopology(2000);
    Figures toFrame;
    Figures inViewModel;
    for (int run = 0; run < runs; ++run) {
        // The back end starts out with an empty topology, so the screen settles without rooms and
        // the big one arrives later as a single change, inside the timed part. The view model is
        // declared before the screen, so an early return destroys the screen, which uses it,
        // first.
        world.topology = TopologyDto{};
        auto vm = std::make_unique<MyTopologyListVM>(std::nullopt, false, std::nullopt);
        testsupport::ScreenTester screen;
        if (!screen.load(QStringLiteral("screens/mytopology/MyTopologyView.qml"),
                         {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm.get())}})) {
            std::fprintf(stderr, "topology screen: %s\n", qPrintable(screen.errors()));
            return false;
        }
        screen.window()->resize(900, 800);
        if (!testsupport::waitFor([&] { return vm->listState().hasData(); }))
            return false;
        // Drawing the empty screen beforehand keeps the cost of its first frame out of the sample.
        // The swap handler is connected only afterwards, so this frame does not count as the
        // awaited one.
        screen.renderFrame();
        bool swapped = false;
        QObject::connect(screen.window(), &QQuickWindow::frameSwapped, screen.window(), [&] { swapped = true; });
        const auto start = Clock::now();
        vm->applyTopology(big);
        // Taken before control returns to the event loop, so it holds only the work done inside
        // applyTopology; the other figure runs on from the same start to the frame.
        inViewModel.samples.push_back(msSince(start));
        screen.window()->requestUpdate();
        QQuickItem *list = screen.findItem(QStringLiteral("topologyItems"));
        // 2,003 is the 2,000 rooms plus the enterprise, the facility and the unit; roles add no
        // rows. Both conditions are needed, as a swapped frame alone does not prove that the list
        // has taken the new rows. A change to bigTopology has to change this number too.
        if (!list || !testsupport::waitFor([&] { return swapped && list->property("count").toInt() == 2003; }))
            return false;
        toFrame.samples.push_back(msSince(start));
        // The view goes before the view model is disposed, since its bindings still refer to it.
        screen.unload();
        vm->dispose();
    }
    print("topology of 2,000 rooms: data to first frame", toFrame, 100);
    print("topology of 2,000 rooms: view model and list model", inViewModel, 100);
    return true;
}

// A dashboard of 200 rooms with one active notification each; each sample
// completes one of them.
bool dashboardBench(LocationWorld &world, int runs)
{
    constexpr int rooms = 200;
    world.topology = bigTopology(rooms);
    world.subscriptions.clear();
    world.notifications.clear();
    for (int i = 1; i <= rooms; ++i) {
        const QString id = QStringLiteral("r%1").arg(i);
        world.subscriptions.append({id, QStringLiteral("u1-nurse"), true});
        world.notifications[id] = {LocationWorld::listItem(QStringLiteral("n%1").arg(i), id, 0)};
    }
    auto dashboard = std::make_unique<HomeDashboardVM>();
    dashboard->onRefreshAssignments();
    if (!testsupport::waitFor([&] { return dashboard->listManager.visibleItems().size() == rooms; }, 10000))
        return false;
    std::vector<LocationDashboardItemVM *> rows;
    for (int i = 1; i <= rooms; ++i)
        rows.push_back(dashboard->createItemVM(QStringLiteral("r%1").arg(i)));
    // Each row must show its one notification before timing starts; otherwise the later drop from
    // 1 to 0 could not be told from a row that had not loaded yet.
    if (!testsupport::waitFor([&] {
            return std::all_of(rows.begin(), rows.end(), [](auto *r) { return r->activeCount() == 1; });
        }, 10000))
        return false;

    auto repo = MultipleLocationNotificationsRepo::acquire();
    // Builds the update that ends room i's only notification: 7 gives "n7", the id put into room
    // "r7" above.
    auto completed = [](int i) {
        return MyNotificationUpdateDto{.id = "n" + std::to_string(i),
                                       .status = HistoryNotificationStatus::completed,
                                       .time = WireDateTime::utc(0),
                                       .source = StatusUpdateSource::user,
                                       .sourceId = "nurse.two"};
    };
    Figures handled;
    int next = 1;
    // A notification can be completed only once, so each run uses up a fresh row. That caps the
    // samples at 200, whatever the number of runs asked for.
    for (int run = 0; run < runs && next <= rooms; ++run, ++next) {
        LocationDashboardItemVM *row = rows[std::size_t(next - 1)];
        bool changed = false;
        auto connection = QObject::connect(row, &LocationDashboardItemVM::detailsChanged, row, [&] { changed = true; });
        const auto start = Clock::now();
        repo->handleNotificationUpdate(completed(next));
        // No events are processed between the call and this check, so the update has to reach the
        // row synchronously. A change delivered through the event loop would make the measurement
        // fail here.
        if (!changed || row->activeCount() != 0)
            return false;
        handled.samples.push_back(msSince(start));
        // The handler holds a reference to this iteration's local flag, so it must not outlive the
        // iteration.
        QObject::disconnect(connection);
    }
    print("dashboard of 200: update handled to count shown", handled, 1000.0 / 60);
    repo->release();
    dashboard->dispose();
    return true;
}

// The longest the event loop is held, between ticks of a timer that asks
// to run every millisecond.
class LoopWatch
{
public:
    LoopWatch()
    {
        _timer.setInterval(1);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            // A tick can only come when the loop is free, so a long gap between two ticks is a
            // hold. With ticks at 1, 2 and 45 ms the longest is 43; an idle loop still reads about
            // 1 ms.
            _longest = std::max(_longest, std::chrono::duration<double, std::milli>(now - _last).count());
            _last = now;
        });
    }
    void start()
    {
        // Clearing the old maximum lets one watch serve many samples. The first gap counts from
        // here, so work done before the first tick is included.
        _longest = 0;
        _last = Clock::now();
        _timer.start();
    }
    double stop()
    {
        _timer.stop();
        // Adds the stretch since the last tick, which no tick has recorded yet; without it, a hold
        // that lasts right up to the stop would be missed.
        return std::max(_longest, msSince(_last));
    }

private:
    QTimer _timer;
    Clock::time_point _last;
    double _longest = 0;
};

bool notificationsTabBench(LocationWorld &world, int runs)
{
    world.fillLocation(QStringLiteral("r1"), 2000, 5000);
    Figures activeOpen;
    Figures historyOpen;
    LoopWatch watch;
    for (int run = 0; run < runs; ++run) {
        testsupport::ScreenTester screen;
        // Started before the load, which blocks the loop while it creates the view, so that time
        // counts as a hold as well.
        watch.start();
        if (!screen.load(QStringLiteral("screens/locationnotifications/LocationNotificationsView.qml"),
                         {{QStringLiteral("locationId"), QStringLiteral("r1")}})) {
            std::fprintf(stderr, "notifications tab: %s\n", qPrintable(screen.errors()));
            return false;
        }
        screen.window()->resize(800, 700);
        QQuickItem *activeList = screen.findItem(QStringLiteral("locationNotificationList"));
        if (!activeList || !testsupport::waitFor([&] { return activeList->property("count").toInt() == 2000; }, 20000))
            return false;
        screen.renderFrame();
        // Stopped after the frame is rendered, so drawing the filled list is part of the figure.
        activeOpen.samples.push_back(watch.stop());

        QObject *button = screen.find(QStringLiteral("showFullHistory"));
        if (!button)
            return false;
        watch.start();
        // Emits the button's signal directly, without a simulated mouse press, so the button's
        // position on screen does not matter.
        QMetaObject::invokeMethod(button, "clicked");
        QQuickItem *historyList = screen.findItem(QStringLiteral("locationHistoryList"));
        if (!historyList || !testsupport::waitFor([&] { return historyList->property("count").toInt() == 5000; }, 20000))
            return false;
        screen.renderFrame();
        historyOpen.samples.push_back(watch.stop());
        screen.unload();
    }
    print("notifications tab: 2,000 active, longest hold", activeOpen, 100);
    print("notifications tab: 5,000 past shown, longest hold", historyOpen, 100);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Line buffering lets each figure out as soon as it is printed, even into a pipe, so earlier
    // results survive if a later measurement hangs or crashes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Qt picks its platform plugin while the application object is constructed, so this has to
    // come first. A platform already chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Points PulseAudio clients at a socket path that is not meant to exist, so the benchmark does
    // not play through the user's sound server. Unlike the platform, this overrides the caller's
    // value.
    qputenv("PULSE_SERVER", "unix:/nonexistent/korimba-bench/native");
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("KorimbaBench"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tessaront"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    const bool brief = briefMode(argc, argv);
    int rc = 0;
    {
        // The inner block ends the world's life before the services are reset below. If the world
        // cannot start, the exit code is 2, distinct from the 1 of a failed measurement.
        LocationWorld world;
        if (!world.start()) {
            std::fprintf(stderr, "session: %s\n", qPrintable(world.errorText()));
            return 2;
        }
        if (!topologyBench(world, brief ? 2 : 10)) {
            std::fprintf(stderr, "the topology could not be measured\n");
            rc = 1;
        }
        if (!dashboardBench(world, brief ? 10 : 50)) {
            std::fprintf(stderr, "the dashboard could not be measured\n");
            rc = 1;
        }
        if (!notificationsTabBench(world, brief ? 2 : 5)) {
            std::fprintf(stderr, "the notifications tab could not be measured\n");
            rc = 1;
        }
    }
    // No event loop runs at this point, so objects handed to deleteLater would stay alive unless
    // their deletion is sent by hand. It is done again after the reset for those that the services
    // queue while they go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ServiceLocator::reset();
    ServiceLocator::releaseRetired();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return rc;
}

// A soak of the alerting path: ten new notifications a second for ten
// minutes, each accepted or ended two seconds later. Goal: the delivery
// receipt's p99 (publish at the broker to arrival at the back end) at most
// 50 ms in every minute, so a stall of the program's thread every few minutes
// shows in the minute it falls in. Two runs, each with its players playing to
// a private pulseaudio and its toasts shown by a notification server on a
// private bus:
//  - in this process: the program's session against a real broker and the
//    fake back end, with its own logger uploading and its store on disk; the
//    publisher paces itself on a thread of its own and the back end serves
//    from another, so a stall delays receipts instead of hiding in a late
//    publish;
//  - against the program as a user starts it: its binary in a process of its
//    own with its window, signed in to the sandbox, which sends the
//    notifications and accepts and ends them as the back end would. Beside
//    each minute it prints the load of the machine, this process's own
//    longest stall, the program's memory and the stretches in which the
//    program's main thread ran for 100 ms and more without a break.
// --in-process or --program: that run alone. Fails only when a receipt never
// comes.
#include "AlertPath.h"
#include "SandboxedProgram.h"

#include "api/wire/UpdateStatusRecords.h"
#include "platform/FreedesktopNotifications.h"
#include "platform/LocalNotificationPluginWrapper.h"
#include "support/FakeNotificationServer.h"
#include "support/PulseAudioLauncher.h"
#include "support/SoundFixtureFiles.h"

#include <QDateTime>
#include <QFile>
#include <QtQml/qqmlextensionplugin.h>

#include <optional>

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

// Runs the event loop for `ms`, or until `done` holds (asked every 50 ms).
void runFor(int ms, const std::function<bool()> &done = {})
{
    QEventLoop loop;
    QTimer poll;
    if (done) {
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        poll.start(50);
    }
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The receipts' figures of each window beside the goal, each followed by
// what `notes` prints for it; whether the goal held in every window.
bool printWindows(const std::vector<std::vector<double>> &latencies, bool brief,
                  const std::function<void(std::size_t)> &notes)
{
    bool allMet = true;
    for (std::size_t w = 0; w < latencies.size(); ++w) {
        const auto &values = latencies[w];
        const double p99 = percentile(values, 0.99);
        allMet = allMet && p99 <= p99GoalMs;
        char what[64];
        std::snprintf(what, sizeof what, "%s %zu: p50 %.1f ms, max %.1f ms, p99", brief ? "window" : "minute", w + 1,
                      percentile(values, 0.5), percentile(values, 1.0));
        printFigure(what, p99, "ms", "<= 50 ms", p99 <= p99GoalMs);
        notes(w);
    }
    std::printf("  p99 in every %s: %s\n", brief ? "window" : "minute", allMet ? "goal met" : "goal missed");
    return allMet;
}

// The window a notification sent at `at` falls in.
std::size_t windowOf(Clock::time_point at, Clock::time_point begin, int windowSeconds, int windows)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(at - begin).count();
    return std::min<std::size_t>(std::size_t(std::max<long long>(0, seconds / windowSeconds)), std::size_t(windows - 1));
}

// 0: measured; 1: a receipt lost; 2: could not measure.
int runInProcess(testsupport::FakeNotificationServer &toasts, bool brief, int windows, int windowSeconds)
{
    const int count = windows * windowSeconds * perSecond;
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

    std::printf("Soak in this process: %d notifications a second for %d x %d s, each accepted or ended %d later\n",
                perSecond, windows, windowSeconds, settleAfter);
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
        latencies[windowOf(publisher.sentAt(n), begin, windowSeconds, windows)].push_back(
            msBetween(publisher.sentAt(n), receipts.at(id)));
    }
    printWindows(latencies, brief, [&](std::size_t w) {
        std::printf("    longest stall of the event loop %.1f ms\n", longestStallMs[w]);
    });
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

// The stretches in which a thread ran without a break, from its run time in
// /proc (schedstat, in ns) read every few ms on a thread of this process's
// own: a stretch of the program's main thread that long is work on it, not a
// wait.
class BusyStretchWatch
{
public:
    struct Stretch
    {
        Clock::time_point from;
        double ms;
    };

    BusyStretchWatch(qint64 pid, qint64 tid, double minimumMs) :
        _file(QStringLiteral("/proc/%1/task/%2/schedstat").arg(pid).arg(tid).toStdString()), _minimumMs(minimumMs)
    {
        _thread = std::thread([this] { run(); });
    }
    ~BusyStretchWatch()
    {
        _stopping = true;
        _thread.join();
    }
    BusyStretchWatch(const BusyStretchWatch &) = delete;
    BusyStretchWatch &operator=(const BusyStretchWatch &) = delete;

    std::vector<Stretch> stretches() const
    {
        const std::lock_guard lock(_mutex);
        return _stretches;
    }

private:
    std::optional<double> runMs() const
    {
        FILE *file = std::fopen(_file.c_str(), "r");
        if (!file)
            return std::nullopt;
        unsigned long long ns = 0;
        const bool read = std::fscanf(file, "%llu", &ns) == 1;
        std::fclose(file);
        return read ? std::optional<double>(double(ns) / 1e6) : std::nullopt;
    }

    void run()
    {
        // A sample counts as busy when the thread ran most of it.
        constexpr double busyShare = 0.8;
        std::optional<double> lastRun = runMs();
        Clock::time_point last = Clock::now();
        std::optional<Clock::time_point> busySince;
        while (!_stopping && lastRun) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const Clock::time_point now = Clock::now();
            const std::optional<double> run = runMs();
            if (!run)
                break;
            const bool busy = *run - *lastRun >= busyShare * msBetween(last, now);
            if (busy && !busySince)
                busySince = last;
            if (!busy && busySince) {
                if (const double ms = msBetween(*busySince, last); ms >= _minimumMs) {
                    const std::lock_guard lock(_mutex);
                    _stretches.push_back({*busySince, ms});
                }
                busySince.reset();
            }
            lastRun = run;
            last = now;
        }
    }

    const std::string _file;
    const double _minimumMs;
    std::thread _thread;
    std::atomic<bool> _stopping = false;
    mutable std::mutex _mutex;
    std::vector<Stretch> _stretches;
};

double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : 0;
}

// 0: measured; 1: a receipt lost; 2: could not measure.
int runAgainstProgram(const QString &bus, bool brief, int windows, int windowSeconds)
{
    const int count = windows * windowSeconds * perSecond;
    SandboxedProgram run(79);
    if (!run.start(bus))
        return 2;
    SandboxServer &sandbox = run.sandbox;
    const qint64 pid = run.program.pid();
    // Let the signed-in screens settle.
    runFor(3000);

    std::printf("Soak against the program's own process (pid %lld, from %s UTC): %d notifications a second for %d x "
                "%d s, each accepted or ended %d later\n",
                pid, qPrintable(QDateTime::currentDateTimeUtc().toString(QStringLiteral("HH:mm:ss.zzz"))), perSecond,
                windows, windowSeconds, settleAfter);
    struct Notes
    {
        double load = 0;
        double stallMs = 0;
        std::optional<double> residentMb;
    };
    std::vector<Notes> notes(static_cast<std::size_t>(windows));
    std::vector<QString> ids(static_cast<std::size_t>(count));
    std::vector<Clock::time_point> sentAt(static_cast<std::size_t>(count));
    const auto command = [&](const char *verb, int n) {
        sandbox.runCommand(QStringLiteral("%1 %2").arg(QLatin1String(verb), ids[std::size_t(n)]));
    };
    int sent = 0;
    int refused = 0;
    BusyStretchWatch busy(pid, pid, 100);
    StallProbe probe;
    const Clock::time_point begin = Clock::now();
    // Every notification due by now, with the acceptance or end of the one
    // `settleAfter` before and the end of the accepted one before that.
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        const auto due = std::min<long long>(
            count, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count() * perSecond / 1000 + 1);
        for (; sent < due; ++sent) {
            const int n = sent;
            SandboxDemoNotificationRequest request;
            request.title = QStringLiteral("Soak %1").arg(n);
            request.vibrate = false;
            sentAt[std::size_t(n)] = Clock::now();
            if (const auto notification = sandbox.sendDemoNotification(request))
                ids[std::size_t(n)] = QString::fromStdString(notification->id);
            else
                ++refused;
            if (n >= settleAfter)
                command((n - settleAfter) % 2 == 0 ? "accept" : "end", n - settleAfter);
            if (n >= 2 * settleAfter && (n - 2 * settleAfter) % 2 == 0)
                command("end", n - 2 * settleAfter);
        }
    });
    pace.start(5);
    probe.start();
    for (std::size_t w = 0; w < notes.size(); ++w) {
        runFor(windowSeconds * 1000);
        notes[w] = {loadAverage(), probe.longestStallMs(), testsupport::residentMb(pid)};
        probe.start();
    }
    probe.stop();
    const auto allReceipted = [&] {
        return sent >= count && std::all_of(ids.begin(), ids.end(), [&](const QString &id) { return run.receipts.contains(id); });
    };
    runFor(drainTimeoutMs, allReceipted);
    pace.stop();
    const bool alive = run.program.running();

    int lost = 0;
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(windows));
    for (int n = 0; n < count; ++n) {
        const auto it = run.receipts.constFind(ids[std::size_t(n)]);
        if (it == run.receipts.constEnd()) {
            ++lost;
            continue;
        }
        latencies[windowOf(sentAt[std::size_t(n)], begin, windowSeconds, windows)].push_back(
            msBetween(sentAt[std::size_t(n)], *it));
    }
    const std::vector<BusyStretchWatch::Stretch> stretches = busy.stretches();
    printWindows(latencies, brief, [&](std::size_t w) {
        const Notes &note = notes[w];
        int busyCount = 0;
        double longestBusyMs = 0;
        for (const auto &stretch : stretches) {
            if (windowOf(stretch.from, begin, windowSeconds, windows) == w) {
                ++busyCount;
                longestBusyMs = std::max(longestBusyMs, stretch.ms);
            }
        }
        std::printf("    load %.2f, this process's longest stall %.1f ms, the program's memory %.1f MB, its main "
                    "thread busy 100 ms or more %d times (longest %.0f ms)\n",
                    note.load, note.stallMs, note.residentMb.value_or(0), busyCount, longestBusyMs);
    });
    if (!stretches.empty()) {
        std::printf("  the main thread's busy stretches, from the start:");
        for (const auto &stretch : stretches)
            std::printf(" %.1f s (%.0f ms)", msBetween(begin, stretch.from) / 1000, stretch.ms);
        std::printf("\n");
    }
    printCount("receipts", long(count - lost), count);
    if (!alive || lost > 0 || refused > 0) {
        std::printf("LOST: %d receipts, %d notifications not sent%s\n", lost, refused,
                    alive ? "" : ", the program ended");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    prepareProcess();
    QGuiApplication application(argc, argv);
    nameApplication();
    const bool brief = briefMode(argc, argv);
    const bool inProcess = !hasFlag(argc, argv, "--program");
    const bool program = !hasFlag(argc, argv, "--in-process");
    // The brief run: four windows of ten seconds in place of ten minutes.
    const int windows = brief ? 4 : 10;
    const int windowSeconds = brief ? 10 : 60;

    QString why;
    if (!testsupport::PulseAudioLauncher::shared(&why)) {
        std::fprintf(stderr, "pulseaudio: %s\n", qPrintable(why));
        return 2;
    }
    testsupport::FakeNotificationServer toasts;
    if (const QString failed = toasts.start(); !failed.isEmpty()) {
        std::fprintf(stderr, "notification bus: %s\n", qPrintable(failed));
        return 2;
    }
    int result = 0;
    if (inProcess)
        result = std::max(result, runInProcess(toasts, brief, windows, windowSeconds));
    if (program && result != 2)
        result = std::max(result, runAgainstProgram(toasts.address(), brief, windows, windowSeconds));
    return result;
}

// How soon an alert is heard: the program signed in against the fake back end
// and a real broker, playing to a private pulseaudio whose null sink's monitor
// is read in 10 ms chunks, and showing its toasts on a notification server on
// a private bus. One notification at a time; for each: publish → receipt at
// the back end, publish → the toast's Notify call, publish → the first loud
// chunk at the sound server, and "accepted" published → the first silent
// chunk. The yardstick is `paplay` of the same sound started from nothing,
// measured in the same run.
//
// Then a burst against the program as a user starts it: the program binary in
// a process of its own, in a real window (the display's, or an Xvfb this
// starts when there is none), signed in to the sandbox by typing into its
// screens; once with the same sound server and notification server, once with
// neither (no sound server answers, and its bus has no notification server).
// N notifications are published evenly over N ms; beside a plain QoS 1
// subscriber of the same topic (the yardstick), it prints when the program's
// last PUBACK reached the broker (from the broker's log, read as it grows) and
// the last delivery receipt reached the back end, each as a ratio to the
// yardstick, the program's CPU per notification by thread and its resident
// memory after. --load=N keeps N busy processes on the machine's cores
// meanwhile.
// KORIMBA_BENCH_SANDBOX_LOG=1 prints the sandbox's request log.
// Fails only when an alert is lost or never heard.
#include "AlertPath.h"
#include "SandboxedProgram.h"

#include "api/wire/UpdateStatusRecords.h"
#include "api/wire/WireBase64.h"
#include "pipeline/AlarmingNotificationIdProvider.h"
#include "pipeline/SoundStorage.h"
#include "platform/FreedesktopNotifications.h"
#include "platform/LocalNotificationPluginWrapper.h"
#include "support/FakeNotificationServer.h"
#include "support/PulseAudioLauncher.h"
#include "support/SoundFixtureFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(KorimbaPlugin)

namespace {

using namespace alertbench;
using testsupport::cpuMs;
using testsupport::FakeAnswer;
using testsupport::residentMb;

constexpr double audibleGoalMs = 100;
constexpr double toastGoalMs = 100;
constexpr double receiptGoalMs = 10;
constexpr double silentGoalMs = 100;
// A chunk whose loudest sample is above this is heard (the tone's amplitude
// is 8000 of 32767; the null sink's silence is 0).
constexpr int loudThreshold = 1000;
constexpr int rate = 44100;
constexpr int chunkFrames = rate / 100;
// Longer than anything measured, so the accept always cuts it.
constexpr int toneMs = 3000;
constexpr int waitMs = 5000;

const QString updateTopic = QStringLiteral("api/locations/room-302/notification/update");

// `parec` of the null sink's monitor on a thread of its own: when each 10 ms
// chunk came and whether it was loud.
class MonitorReader
{
public:
    ~MonitorReader() { stop(); }

    bool start(const QString &server)
    {
        // The shell tells its pid, which parec then takes over.
        const std::string command = "echo $$; exec parec --server='" + server.toStdString() + "' --device=" +
                                    testsupport::PulseAudioLauncher::nullSinkName.toStdString() +
                                    ".monitor --raw --format=s16le --channels=1 --rate=44100 --latency-msec=10";
        _pipe = ::popen(command.c_str(), "r");
        if (!_pipe)
            return false;
        char line[32] = {};
        if (!std::fgets(line, sizeof line, _pipe) || (_pid = std::atoi(line)) <= 0)
            return false;
        _thread = std::thread([this] { read(); });
        // Until the first chunk: the recording stream is up.
        const Clock::time_point until = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < until) {
            {
                const std::lock_guard lock(_mutex);
                if (!_chunks.empty())
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    void stop()
    {
        _stopping = true;
        if (_pipe) {
            // Ends parec; the reader then sees the end of its output.
            if (_pid > 0)
                ::kill(_pid, SIGTERM);
            if (_thread.joinable())
                _thread.join();
            ::pclose(_pipe);
            _pipe = nullptr;
        }
    }

    // The first chunk after `from` that was loud (or silent), if one came.
    std::optional<Clock::time_point> first(bool loud, Clock::time_point from) const
    {
        const std::lock_guard lock(_mutex);
        for (const auto &chunk : _chunks) {
            if (chunk.at >= from && chunk.loud == loud)
                return chunk.at;
        }
        return std::nullopt;
    }
    // Whether every chunk of the last `ms` was silent.
    bool silentFor(int ms) const
    {
        const std::lock_guard lock(_mutex);
        const Clock::time_point since = Clock::now() - std::chrono::milliseconds(ms);
        for (auto it = _chunks.rbegin(); it != _chunks.rend() && it->at >= since; ++it) {
            if (it->loud)
                return false;
        }
        return true;
    }

private:
    struct Chunk
    {
        Clock::time_point at;
        bool loud;
    };

    void read()
    {
        std::vector<qint16> samples(chunkFrames);
        while (!_stopping) {
            const std::size_t n = std::fread(samples.data(), sizeof(qint16), samples.size(), _pipe);
            if (n == 0)
                break;
            const Clock::time_point at = Clock::now();
            int loudest = 0;
            for (std::size_t i = 0; i < n; ++i)
                loudest = std::max(loudest, std::abs(int(samples[i])));
            const std::lock_guard lock(_mutex);
            _chunks.push_back({at, loudest > loudThreshold});
            // A few minutes is plenty to look back on.
            if (_chunks.size() > 30000)
                _chunks.pop_front();
        }
    }

    FILE *_pipe = nullptr;
    pid_t _pid = 0;
    std::thread _thread;
    std::atomic<bool> _stopping = false;
    mutable std::mutex _mutex;
    std::deque<Chunk> _chunks;
};

struct Figures
{
    std::vector<double> receiptMs, toastMs, audibleMs, silentMs;
    int lost = 0;
    int unheard = 0;
};

void printRow(const char *what, const std::vector<double> &values, double goalMs, const char *goal)
{
    if (values.empty()) {
        std::printf("  %-34s none measured\n", what);
        return;
    }
    const double p99 = percentile(values, 0.99);
    // A yardstick (no goal) prints its figures alone.
    const char *verdict = !goal ? "" : p99 <= goalMs ? "goal met" : "goal missed";
    std::printf("  %-34s p50 %7.1f  p90 %7.1f  p99 %7.1f ms   %s%-12s %s\n", what, percentile(values, 0.5),
                percentile(values, 0.9), p99, goal ? "goal p99 " : "", goal ? goal : "", verdict);
}


// --- the burst against the program's own process ---

// Last PUBACK and last receipt beside the yardstick's last message: on a quiet
// machine, and with as many busy processes as cores.
constexpr double burstGoalFactor = 1.2;
constexpr double loadedBurstGoalFactor = 1.5;
// AlertListCostBench's cost of one notification on the pipeline, twice.
constexpr double cpuGoalMs = 2 * 0.36;
constexpr double residentGoalMb = 120;

// A QoS 1 subscriber on a thread of its own, as `mosquitto_sub` is: when the
// last of the burst reached it.
class YardstickSubscriber : public ThreadedMqttClient
{
public:
    std::atomic<int> received = 0;
    std::atomic<Clock::rep> lastAt = 0;

protected:
    void onMessage(const mosquitto_message &) override
    {
        lastAt = Clock::now().time_since_epoch().count();
        ++received;
    }
};

// The broker's log as it grows ("log_type all"): when the program's PUBACKs
// came. The burst's own clients have mosquitto's "auto-" ids.
class PubackWatch
{
public:
    explicit PubackWatch(QString file) : _file(std::move(file)) {}
    void skipToEnd() { _offset = QFileInfo(_file).size(); }
    void poll()
    {
        QFile log(_file);
        if (!log.open(QIODevice::ReadOnly) || !log.seek(_offset))
            return;
        _pending += log.readAll();
        _offset = log.pos();
        const Clock::time_point now = Clock::now();
        qsizetype end;
        while ((end = _pending.indexOf('\n')) >= 0) {
            const QByteArray line = _pending.left(end);
            _pending.remove(0, end + 1);
            static const QByteArray marker = "Received PUBACK from ";
            const qsizetype at = line.indexOf(marker);
            if (at >= 0 && !line.mid(at + marker.size()).startsWith("auto-")) {
                ++count;
                lastAt = now;
            }
        }
    }
    int count = 0;
    Clock::time_point lastAt;

private:
    QString _file;
    qint64 _offset = 0;
    QByteArray _pending;
};

// utime + stime of each thread of the process by its name, in ms (threads
// of one name summed).
std::map<QString, double> threadCpuMs(qint64 pid)
{
    std::map<QString, double> byName;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task) + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('(');
        const qsizetype close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (open < 0 || fields.size() < 13)
            continue;
        const QString name = QString::fromUtf8(text.mid(open + 1, close - open - 1));
        byName[name] += (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    }
    return byName;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() > until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// The display the program's window goes to: this process's own when it has
// one, else an Xvfb started here for as long as this lives.
class RealDisplay
{
public:
    ~RealDisplay()
    {
        if (_xvfb.state() != QProcess::NotRunning) {
            _xvfb.terminate();
            if (!_xvfb.waitForFinished(3000))
                _xvfb.kill();
            _xvfb.waitForFinished(2000);
        }
    }

    // The DISPLAY value; empty (and why on stderr) when none could be had.
    QString open()
    {
        if (const QString own = qEnvironmentVariable("DISPLAY"); !own.isEmpty())
            return own;
        // Xvfb picks a free display and writes its number to the descriptor given.
        _xvfb.setStandardErrorFile(QProcess::nullDevice());
        _xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                             QStringLiteral("0"), QStringLiteral("1280x800x24"),
                                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!_xvfb.waitForStarted(5000)) {
            std::fprintf(stderr, "Xvfb could not be started\n");
            return {};
        }
        QByteArray number;
        const Clock::time_point until = Clock::now() + std::chrono::seconds(10);
        while (!number.contains('\n') && Clock::now() < until && _xvfb.state() == QProcess::Running) {
            _xvfb.waitForReadyRead(100);
            number += _xvfb.readAllStandardOutput();
        }
        if (!number.contains('\n')) {
            std::fprintf(stderr, "Xvfb named no display\n");
            return {};
        }
        return QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    }

    bool ownXvfb() const { return _xvfb.state() == QProcess::Running; }

private:
    QProcess _xvfb;
};

// N processes that only spin, on whatever cores the machine gives them, each
// ended by its own alarm after `boundSeconds` at the latest (and with this
// process), killed by stop().
class BusyLoad
{
public:
    ~BusyLoad() { stop(); }

    void start(int processes, int boundSeconds)
    {
        for (int i = 0; i < processes; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                ::alarm(unsigned(boundSeconds));
                volatile unsigned long spins = 0;
                for (;;)
                    spins = spins + 1;
            }
            if (pid > 0)
                _pids.push_back(pid);
        }
    }

    void stop()
    {
        for (const pid_t pid : _pids)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : _pids)
            ::waitpid(pid, nullptr, 0);
        _pids.clear();
    }

private:
    std::vector<pid_t> _pids;
};

// Where the program runs for a burst.
struct BurstDesk
{
    const char *name;
    // The session bus of its toasts and keyring; empty: a bus of its own,
    // where no notification server answers.
    QString bus;
    // PULSE_SERVER.
    QString soundServer;
};

void printRatio(const char *what, double ms, double yardstickMs, double goalFactor)
{
    const double ratio = yardstickMs > 0 ? ms / yardstickMs : 0;
    char goal[32];
    std::snprintf(goal, sizeof goal, "<= %.1f x", goalFactor);
    std::printf("  %-44s %10.1f ms %6.2f x  goal %-10s %s\n", what, ms, ratio, goal,
                yardstickMs > 0 && ratio <= goalFactor ? "goal met" : "goal missed");
}

// 0: measured; 1: a notification lost; 2: could not measure.
int runProgramBurst(const BurstDesk &desk, const QString &display, int count, int load)
{
    SandboxedProgram run(78);
    testsupport::ProgramProcess::Options options;
    options.bus = desk.bus;
    options.extra.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    options.extra.insert(QStringLiteral("DISPLAY"), display);
    options.extra.insert(QStringLiteral("PULSE_SERVER"), desk.soundServer);
    if (!run.start(options))
        return 2;
    SandboxServer &sandbox = run.sandbox;
    testsupport::ProgramProcess &program = run.program;
    const QHash<QString, Clock::time_point> &receipts = run.receipts;
    // Busy from the settling on, so that the burst starts on a busy machine;
    // bounded well past anything the burst takes.
    BusyLoad busy;
    busy.start(load, 120);
    // Time for a profiler to attach to the program for the burst alone.
    std::fprintf(stderr, "burst: program pid %lld signed in; the burst starts in 3 s\n", qlonglong(program.pid()));
    // Let the signed-in screens settle before the burst.
    waitUntil([] { return false; }, 3000);

    YardstickSubscriber yardstick;
    ThreadedMqttClient publisher;
    if (!yardstick.open(sandbox.brokerHost(), sandbox.brokerPort(), sandbox.userNotificationTopic()) ||
        !publisher.open(sandbox.brokerHost(), sandbox.brokerPort())) {
        std::fprintf(stderr, "the burst's clients could not connect\n");
        return 2;
    }
    std::vector<QByteArray> payloads;
    QSet<QString> ids;
    for (int n = 0; n < count; ++n) {
        SandboxDemoNotificationRequest request;
        request.title = QStringLiteral("Burst %1").arg(n);
        request.vibrate = false;
        const auto notification = sandbox.demoData().newNotification(request);
        if (!notification)
            return 2;
        payloads.push_back(QByteArray::fromStdString(notification->toJson().dump()));
        ids.insert(QString::fromStdString(notification->id));
    }
    PubackWatch pubacks(sandbox.brokerLogFile());
    pubacks.skipToEnd();
    const std::optional<double> cpuBefore = cpuMs(program.pid());
    const std::map<QString, double> threadsBefore = threadCpuMs(program.pid());
    const std::optional<double> rssBefore = residentMb(program.pid());

    const Clock::time_point started = Clock::now();
    std::thread pacing([&] {
        for (int n = 0; n < count; ++n) {
            std::this_thread::sleep_until(started + std::chrono::microseconds(n * 1000));
            publisher.publish(sandbox.userNotificationTopic(), payloads[std::size_t(n)]);
        }
    });
    const auto allReceipted = [&] {
        int have = 0;
        for (const QString &id : ids)
            have += receipts.contains(id) ? 1 : 0;
        return have == count;
    };
    waitUntil(
        [&] {
            pubacks.poll();
            return pubacks.count >= count && receipts.size() >= count && allReceipted();
        },
        60000);
    pacing.join();
    waitUntil([&] { return yardstick.received >= count; }, 5000);
    std::optional<Clock::time_point> lastReceipt;
    int lost = 0;
    for (const QString &id : ids) {
        const auto it = receipts.constFind(id);
        if (it == receipts.constEnd())
            ++lost;
        else if (!lastReceipt || *it > *lastReceipt)
            lastReceipt = *it;
    }
    const std::optional<double> cpuAfter = cpuMs(program.pid());
    const std::map<QString, double> threadsAfter = threadCpuMs(program.pid());
    busy.stop();
    // Memory once the burst is handled and the screens have drawn it.
    waitUntil([] { return false; }, 2000);
    const std::optional<double> rssAfter = residentMb(program.pid());

    const double goalFactor = load > 0 ? loadedBurstGoalFactor : burstGoalFactor;
    const double yardstickMs =
        yardstick.received >= count ? msBetween(started, Clock::time_point(Clock::duration(yardstick.lastAt.load()))) : 0;
    std::printf("A burst against the program in a real window, %s%s: %d notifications published over %d ms\n",
                desk.name, load > 0 ? qPrintable(QStringLiteral(", %1 busy processes beside it").arg(load)) : "",
                count, count);
    std::printf("  %-44s %10.1f ms  (yardstick)\n", "publish -> last at a plain QoS 1 subscriber", yardstickMs);
    if (pubacks.count > 0)
        printRatio(pubacks.count >= count ? "publish -> last PUBACK by the program" : "publish -> last PUBACK (some missing)",
                   msBetween(started, pubacks.lastAt), pubacks.count >= count ? yardstickMs : 0, goalFactor);
    if (lastReceipt)
        printRatio("publish -> last receipt at the back end", msBetween(started, *lastReceipt), yardstickMs, goalFactor);
    if (cpuBefore && cpuAfter) {
        char goal[32];
        std::snprintf(goal, sizeof goal, "<= %.2f ms", cpuGoalMs);
        const double perNotification = (*cpuAfter - *cpuBefore) / count;
        printFigure("program CPU per notification", perNotification, "ms", goal, perNotification <= cpuGoalMs);
        // Where it went: each thread's share (a thread that ended meanwhile
        // is missing here).
        for (const auto &[name, after] : threadsAfter) {
            const auto before = threadsBefore.find(name);
            const double spent = after - (before != threadsBefore.end() ? before->second : 0.0);
            if (spent > 0)
                std::printf("    %-42s %10.3f ms\n", qPrintable(QStringLiteral("thread ") + name), spent / count);
        }
    }
    if (rssBefore && rssAfter) {
        std::printf("  %-44s %10.1f MB\n", "resident memory before the burst", *rssBefore);
        char what[64];
        std::snprintf(what, sizeof what, "resident memory after %d", count);
        printFigure(what, *rssAfter, "MB", "<= 120 MB", *rssAfter <= residentGoalMb);
    }
    printCount("burst notifications without a receipt", lost, 0);
    return lost == 0 ? 0 : 1;
}

// Both desks, one after the other; the worse outcome.
int runProgramBursts(const QString &toastBus, const QString &soundServer, int count, int load)
{
    RealDisplay display;
    const QString name = display.open();
    if (name.isEmpty())
        return 2;
    std::printf("The program's window: display %s%s\n", qPrintable(name), display.ownXvfb() ? " (Xvfb started here)" : "");
    const BurstDesk desks[] = {
        {"with a sound server and a notification server", toastBus, soundServer},
        {"with neither", QString(), QStringLiteral("unix:/nonexistent/korimba-bench/native")},
    };
    int outcome = 0;
    for (const BurstDesk &desk : desks)
        outcome = std::max(outcome, runProgramBurst(desk, name, count, load));
    return outcome;
}

// --name=N, or `fallback`.
int intOption(int argc, char **argv, const char *name, int fallback)
{
    const std::size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=')
            return std::max(0, std::atoi(argv[i] + length + 1));
    }
    return fallback;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    nameApplication();
    const bool brief = briefMode(argc, argv);
    const int count = brief ? 15 : 100;
    const int yardstickCount = brief ? 8 : 30;
    const int burstCount = brief ? 200 : 1000;
    const int load = intOption(argc, argv, "--load", 0);

    QString why;
    // Sets PULSE_SERVER for the program's players.
    testsupport::PulseAudioLauncher *pulse = testsupport::PulseAudioLauncher::shared(&why);
    if (!pulse) {
        std::fprintf(stderr, "pulseaudio: %s\n", qPrintable(why));
        return 2;
    }
    MonitorReader monitor;
    if (!monitor.start(pulse->serverAddress())) {
        std::fprintf(stderr, "cannot read the null sink's monitor with parec\n");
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

    const QByteArray tone = testsupport::wavTone(toneMs, 8000);
    ProgramSession session;
    session.app.env.toastService = std::make_shared<LocalNotificationPluginWrapper>(
        std::make_shared<FreedesktopNotifications>(toasts.clientBus()));
    session.app.env.platformAudio = true;
    auto &backend = session.app.backend;
    serveSoundOne(backend, tone);
    ReceiptLog receipts(backend);
    BackendThread backendThread(backend);
    if (!backendThread.isListening() || !session.start(broker)) {
        std::fprintf(stderr, "the program did not start its session\n");
        return 2;
    }
    if (!waitForSoundOne(backend, waitMs)) {
        std::fprintf(stderr, "the program did not store the sound\n");
        return 2;
    }
    ThreadedMqttClient publisher;
    if (!publisher.open(broker.host(), broker.port())) {
        std::fprintf(stderr, "publisher could not connect\n");
        return 2;
    }

    // --burst-only: the burst alone (to profile the program in it).
    if (hasFlag(argc, argv, "--burst-only")) {
        session.stop();
        return runProgramBursts(toasts.address(), pulse->serverAddress(), burstCount, load);
    }

    const auto ringing = [] { return AlarmingNotificationIdProvider::instance().notificationId(); };
    const auto toastFor = [&](const QString &id) {
        const QString title = benchTitle(id);
        for (const auto &n : toasts.notified) {
            if (n.summary == title)
                return true;
        }
        return false;
    };

    std::printf("One alert at a time, %d alerts, sound at the server read in 10 ms chunks\n", count);
    Figures f;
    for (int n = -2; n < count; ++n) {
        const QString id = benchId("audible", n + 2);
        // A quiet start, so the onset is this alert's.
        runUntil(backend, [&] { return monitor.silentFor(150) && !ringing(); }, waitMs, 5);
        const Clock::time_point sent = Clock::now();
        if (!publisher.publish(newTopic, notificationPayload(id))) {
            ++f.lost;
            continue;
        }
        std::optional<Clock::time_point> toastAt;
        std::optional<Clock::time_point> heardAt;
        runUntil(
            backend,
            [&] {
                if (!toastAt && toastFor(id))
                    toastAt = Clock::now();
                if (!heardAt)
                    heardAt = monitor.first(true, sent);
                return toastAt && heardAt && receipts.has(id);
            },
            waitMs, 1);
        const bool measured = n >= 0;
        if (!receipts.has(id) || !toastAt)
            ++f.lost;
        if (!heardAt)
            ++f.unheard;
        if (measured && receipts.has(id))
            f.receiptMs.push_back(msBetween(sent, receipts.at(id)));
        if (measured && toastAt)
            f.toastMs.push_back(msBetween(sent, *toastAt));
        if (measured && heardAt)
            f.audibleMs.push_back(msBetween(sent, *heardAt));
        if (!heardAt)
            continue;
        // Accepted while it rings: how soon it goes quiet. The program
        // listens to the room once it lists a notification there.
        if (!broker.waitForSubscription(updateTopic, waitMs)) {
            std::fprintf(stderr, "the program did not subscribe to the room's updates\n");
            return 2;
        }
        runUntil(backend, [] { return false; }, 100);
        const MyNotificationUpdateDto update{.id = id.toStdString(), .status = HistoryNotificationStatus::accepted,
                                            .time = WireDateTime::utc(0), .source = StatusUpdateSource::user,
                                            .sourceId = me.toStdString()};
        const Clock::time_point accepted = Clock::now();
        publisher.publish(updateTopic, QByteArray::fromStdString(update.toJson().dump()));
        std::optional<Clock::time_point> quietAt;
        runUntil(backend, [&] { return (quietAt = monitor.first(false, accepted)).has_value(); }, waitMs, 1);
        if (measured && quietAt)
            f.silentMs.push_back(msBetween(accepted, *quietAt));
        runUntil(backend, [&] { return !ringing(); }, waitMs, 5);
    }
    session.stop();

    // The yardstick: a process that starts, connects and opens its stream.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.wav"));
    testsupport::writeFile(file, tone);
    std::vector<double> paplayMs;
    for (int n = 0; n < yardstickCount; ++n) {
        runUntil(backend, [&] { return monitor.silentFor(150); }, waitMs, 5);
        QProcess paplay;
        const Clock::time_point started = Clock::now();
        paplay.start(QStringLiteral("paplay"), {QStringLiteral("--server=") + pulse->serverAddress(), file});
        std::optional<Clock::time_point> heardAt;
        runUntil(backend, [&] { return (heardAt = monitor.first(true, started)).has_value(); }, waitMs, 1);
        paplay.kill();
        paplay.waitForFinished(2000);
        if (heardAt)
            paplayMs.push_back(msBetween(started, *heardAt));
    }
    monitor.stop();

    const double paplayP99 = percentile(paplayMs, 0.99);
    std::printf("Figures (p99 goals; the sound also no later than paplay's p99 of this run)\n");
    printRow("publish -> receipt at back end", f.receiptMs, receiptGoalMs, "<= 10 ms");
    printRow("publish -> toast (Notify)", f.toastMs, toastGoalMs, "<= 100 ms");
    printRow("publish -> audible", f.audibleMs, std::min(audibleGoalMs, paplayP99 > 0 ? paplayP99 : audibleGoalMs),
             "<= 100 ms");
    printRow("accepted -> silent", f.silentMs, silentGoalMs, "<= 100 ms");
    printRow("(yardstick) paplay start -> audible", paplayMs, 0, nullptr);
    printCount("alerts lost (no receipt or no toast)", f.lost, 0);
    printCount("alerts never heard", f.unheard, 0);

    const int burst = runProgramBursts(toasts.address(), pulse->serverAddress(), burstCount, load);
    if (burst == 2)
        return 2;
    return f.lost == 0 && f.unheard == 0 && burst == 0 ? 0 : 1;
}

// How soon an alert is heard: the program signed in against the fake back end
// and a real broker, playing to a private pulseaudio whose null sink's monitor
// is read in 10 ms chunks, and showing its toasts on a notification server on
// a private bus. One notification at a time; for each: publish → receipt at
// the back end, publish → the toast's Notify call, publish → the first loud
// chunk at the sound server, and "accepted" published → the first silent
// chunk. The yardstick is `paplay` of the same sound started from nothing,
// measured in the same run. Fails only when an alert is lost or never heard.
#include "AlertPath.h"

#include "api/wire/UpdateStatusRecords.h"
#include "api/wire/WireBase64.h"
#include "pipeline/AlarmingNotificationIdProvider.h"
#include "pipeline/SoundStorage.h"
#include "platform/FreedesktopNotifications.h"
#include "platform/LocalNotificationPluginWrapper.h"
#include "support/FakeNotificationServer.h"
#include "support/PulseAudioLauncher.h"
#include "support/SoundFixtureFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <deque>
#include <sys/types.h>

Q_IMPORT_QML_PLUGIN(KorimbaPlugin)

namespace {

using namespace alertbench;
using testsupport::FakeAnswer;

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

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("KorimbaBench"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tessaront"));
    const bool brief = briefMode(argc, argv);
    const int count = brief ? 15 : 100;
    const int yardstickCount = brief ? 8 : 30;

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
    return f.lost == 0 && f.unheard == 0 ? 0 : 1;
}

#pragma once

// What the alerting-path benchmarks share: the program signed in against a
// real broker and the fake back end (as the integration tests run it, with
// audio players and toasts that play and show nothing), a publisher on a
// thread of its own, the delivery receipts as they reach the back end, an
// event-loop stall probe and the figures printed beside their goals.

#include "api/wire/WireBase64.h"
#include "pipeline/NotificationService.h"
#include "pipeline/NotificationServiceMgr.h"
#include "pipeline/SoundStorage.h"
#include "support/BrokerLauncher.h"
#include "support/ServerBackedApp.h"
#include "support/UserNotificationsAnswer.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <mosquitto.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace alertbench {

using Clock = std::chrono::steady_clock;

inline double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Whether the command line holds that flag.
inline bool hasFlag(int argc, char **argv, const char *flag)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], flag) == 0)
            return true;
    }
    return false;
}

// --brief or KORIMBA_BENCH_BRIEF=1: the short run CI makes.
inline bool briefMode(int argc, char **argv)
{
    if (hasFlag(argc, argv, "--brief"))
        return true;
    const char *env = std::getenv("KORIMBA_BENCH_BRIEF");
    return env && *env && std::strcmp(env, "0") != 0;
}

inline const QString me = QStringLiteral("nurse.one");
inline const QString newTopic = QStringLiteral("user/nurse.one/notification/new");

inline QString benchId(const char *prefix, int n)
{
    return QStringLiteral("%1-%2").arg(QString::fromLatin1(prefix)).arg(n, 5, 10, QLatin1Char('0'));
}
inline QString benchTitle(const QString &id)
{
    return QStringLiteral("Bench ") + id;
}
inline QByteArray notificationPayload(const QString &id)
{
    return QByteArray::fromStdString(testsupport::myNotification(id, benchTitle(id)).dump());
}

// "goal met" / "goal missed" beside a figure; slow machines miss goals
// without failing the run.
inline void printFigure(const char *what, double value, const char *unit, const char *goal, bool met)
{
    std::printf("  %-44s %10.3f %-3s goal %-14s %s\n", what, value, unit, goal, met ? "goal met" : "goal missed");
}
inline void printCount(const char *what, long value, long expected)
{
    std::printf("  %-44s %10ld     goal %-14ld %s\n", what, value, expected,
                value == expected ? "goal met" : "goal missed");
}

inline double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = std::size_t(std::ceil(p * double(values.size())));
    return values[std::min(values.size() - 1, rank == 0 ? 0 : rank - 1)];
}

// The names the program's stores are placed under, the benchmarks' own.
inline void nameApplication()
{
    QGuiApplication::setApplicationName(QStringLiteral("KorimbaBench"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tessaront"));
}

// Sounds go nowhere, windows nowhere: as the test main sets it up.
inline void prepareProcess()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PULSE_SERVER", "unix:/nonexistent/korimba-bench/native");
}

// The delivery receipts ("POST /notifications/<id>/updates?newStatus=4") in
// the order they reach the back end, with the time each came. Recorded on the
// back end's thread, which may be a thread of its own (BackendThread).
class ReceiptLog
{
public:
    explicit ReceiptLog(testsupport::FakeBackend &backend)
    {
        QObject::connect(&backend, &testsupport::FakeBackend::requestReceived, &backend,
                         [this](const testsupport::FakeRequest &r) { record(r); });
    }

    bool has(const QString &id) const
    {
        const std::lock_guard lock(_mutex);
        return _at.contains(id);
    }
    Clock::time_point at(const QString &id) const
    {
        const std::lock_guard lock(_mutex);
        return _at.value(id);
    }
    int count() const
    {
        const std::lock_guard lock(_mutex);
        return int(_at.size());
    }
    // Receipts for an id already receipted.
    int repeats() const
    {
        const std::lock_guard lock(_mutex);
        return _repeats;
    }

private:
    void record(const testsupport::FakeRequest &r)
    {
        const Clock::time_point now = Clock::now();
        static const QByteArray prefix = "/notifications/";
        static const QByteArray suffix = "/updates";
        if (r.method != "POST" || !r.path.startsWith(prefix) || !r.path.endsWith(suffix) || r.query != "newStatus=4")
            return;
        const QString id = QString::fromUtf8(r.path.mid(prefix.size(), r.path.size() - prefix.size() - suffix.size()));
        const std::lock_guard lock(_mutex);
        if (_at.contains(id)) {
            ++_repeats;
            return;
        }
        _at.insert(id, now);
    }

    mutable std::mutex _mutex;
    QHash<QString, Clock::time_point> _at;
    int _repeats = 0;
};

// The fake back end served from a thread of its own while this lives, as a
// back end on another machine is: a receipt counts as arrived when it reaches
// the back end, not when the program's thread is next free to read it. Routes
// are set before; the back end listens on that thread.
class BackendThread
{
public:
    explicit BackendThread(testsupport::FakeBackend &backend) : _backend(backend)
    {
        _thread.start();
        backend.moveToThreadWithServer(&_thread);
        QMetaObject::invokeMethod(
            &backend, [this] { _listening = _backend.isListening() || _backend.listen(); },
            Qt::BlockingQueuedConnection);
    }
    ~BackendThread()
    {
        QThread *home = QThread::currentThread();
        QMetaObject::invokeMethod(
            &_backend,
            [this, home] {
                _backend.stop();
                _backend.moveToThreadWithServer(home);
            },
            Qt::BlockingQueuedConnection);
        _thread.quit();
        _thread.wait();
    }
    BackendThread(const BackendThread &) = delete;
    BackendThread &operator=(const BackendThread &) = delete;

    bool isListening() const { return _listening; }

private:
    testsupport::FakeBackend &_backend;
    QThread _thread;
    bool _listening = false;
};

// Runs the event loop until the predicate holds or the time is up. It is
// asked again after each request the back end receives (so a receipt wakes it
// at once) and, when pollMs is set, on a timer.
inline bool runUntil(testsupport::FakeBackend &backend, const std::function<bool()> &done, int timeoutMs,
                     int pollMs = 0)
{
    if (done())
        return true;
    QEventLoop loop;
    const auto check = [&] {
        if (done())
            loop.quit();
    };
    const QMetaObject::Connection request =
        QObject::connect(&backend, &testsupport::FakeBackend::requestReceived, &loop, check, Qt::QueuedConnection);
    QTimer poll;
    if (pollMs > 0) {
        QObject::connect(&poll, &QTimer::timeout, &loop, check);
        poll.start(pollMs);
    }
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(request);
    return done();
}

// Sound 1, which every alert without a sound of its own plays, served as `tone`.
inline void serveSoundOne(testsupport::FakeBackend &backend, const QByteArray &tone)
{
    const std::string data = WireBase64::encode(tone.toStdString());
    backend.on("GET", "/sounds/lastUpdateId", testsupport::FakeAnswer::text("s1"));
    backend.on("GET", "/sounds",
               testsupport::FakeAnswer::json(R"({"updateId":"s1","sounds":[{"id":1,"name":"Tone","version":1}]})"));
    backend.on("GET", "/sounds/1",
               testsupport::FakeAnswer::json(QByteArray::fromStdString(
                   nlohmann::ordered_json{{"id", 1}, {"name", "Tone"}, {"version", 1}, {"data", data}}.dump())));
}

// Until the program has stored sound 1 (its session downloads it).
inline bool waitForSoundOne(testsupport::FakeBackend &backend, int timeoutMs)
{
    return runUntil(backend, [] { return QCoro::waitFor(SoundStorage::instance().getAudioSound(1)).has_value(); },
                    timeoutMs, 20);
}

// The longest time the event loop went without serving a timer due every
// intervalMs, beyond that interval.
class StallProbe
{
public:
    explicit StallProbe(int intervalMs = 5) : _intervalMs(intervalMs)
    {
        _timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            const Clock::time_point now = Clock::now();
            _longestGapMs = std::max(_longestGapMs, msBetween(_last, now));
            _last = now;
        });
    }
    void start()
    {
        _longestGapMs = 0;
        _last = Clock::now();
        _timer.start(_intervalMs);
    }
    void stop() { _timer.stop(); }
    double longestStallMs() const { return std::max(0.0, _longestGapMs - _intervalMs); }

private:
    int _intervalMs;
    QTimer _timer;
    Clock::time_point _last;
    double _longestGapMs = 0;
};

// A plain libmosquitto client on its own network thread (mosquitto_loop_start),
// so what it sends and when does not wait on the program's event loop.
class ThreadedMqttClient
{
public:
    ThreadedMqttClient() { mosquitto_lib_init(); }
    virtual ~ThreadedMqttClient() { close(); }
    ThreadedMqttClient(const ThreadedMqttClient &) = delete;
    ThreadedMqttClient &operator=(const ThreadedMqttClient &) = delete;

    // Connects and waits for the CONNACK (and the SUBACK when a topic is given).
    bool open(const QString &host, quint16 port, const QString &subscribeTo = {})
    {
        _topic = subscribeTo.toStdString();
        _mosq = mosquitto_new(nullptr, true, this);
        if (!_mosq)
            return false;
        // Each publish leaves at once, not behind Nagle's wait for an ACK.
        mosquitto_int_option(_mosq, MOSQ_OPT_TCP_NODELAY, 1);
        mosquitto_connect_callback_set(_mosq, [](mosquitto *m, void *self, int rc) {
            auto *c = static_cast<ThreadedMqttClient *>(self);
            if (rc == 0 && !c->_topic.empty())
                mosquitto_subscribe(m, nullptr, c->_topic.c_str(), 1);
            else if (rc == 0)
                c->_ready = true;
        });
        mosquitto_subscribe_callback_set(_mosq, [](mosquitto *, void *self, int, int, const int *) {
            static_cast<ThreadedMqttClient *>(self)->_ready = true;
        });
        mosquitto_message_callback_set(_mosq, [](mosquitto *, void *self, const mosquitto_message *message) {
            static_cast<ThreadedMqttClient *>(self)->onMessage(*message);
        });
        if (mosquitto_connect(_mosq, host.toUtf8().constData(), port, 60) != MOSQ_ERR_SUCCESS)
            return false;
        if (mosquitto_loop_start(_mosq) != MOSQ_ERR_SUCCESS)
            return false;
        _looping = true;
        const Clock::time_point until = Clock::now() + std::chrono::seconds(3);
        while (!_ready && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return _ready;
    }

    bool publish(const QString &topic, const QByteArray &payload)
    {
        return mosquitto_publish(_mosq, nullptr, topic.toUtf8().constData(), int(payload.size()), payload.constData(),
                                 1, false) == MOSQ_ERR_SUCCESS;
    }

    void close()
    {
        if (!_mosq)
            return;
        mosquitto_disconnect(_mosq);
        if (_looping)
            mosquitto_loop_stop(_mosq, false);
        mosquitto_destroy(_mosq);
        _mosq = nullptr;
        _looping = false;
        _ready = false;
    }

protected:
    // On the network thread.
    virtual void onMessage(const mosquitto_message &) {}

private:
    mosquitto *_mosq = nullptr;
    std::string _topic;
    std::atomic<bool> _ready = false;
    bool _looping = false;
};

// The program signed in as a restored session, against the broker given and
// the fake back end: every receipt answered 200, an empty list of the user's
// notifications, no announcement locations.
class ProgramSession
{
public:
    ProgramSession()
    {
        auto &backend = app.backend;
        backend.on("GET", "/notifications/my", testsupport::FakeAnswer::json(testsupport::userNotificationsAnswer({})));
        backend.on("GET", "/topology/myannouncements", testsupport::FakeAnswer::json("[]"));
        backend.setFallback([](const testsupport::FakeRequest &r) {
            if (r.method == "POST" && r.path.endsWith("/updates"))
                return testsupport::FakeAnswer::statusOnly(200);
            return testsupport::FakeAnswer::statusOnly(404);
        });
    }
    ~ProgramSession() { stop(); }

    bool listen() { return app.backend.isListening() || app.backend.listen(); }

    bool start(const testsupport::BrokerLauncher &broker)
    {
        if (!listen() ||
            !app.rememberServer(QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port())))
            return false;
        auto &entries = app.env.memoryStore->entries;
        entries.insert(QStringLiteral("StorageKey.refreshToken"), QStringLiteral("refresh-1"));
        entries.insert(QStringLiteral("StorageKey.accessToken"), QStringLiteral("access-1"));
        entries.insert(QStringLiteral("StorageKey.username"), me);
        if (!app.env.start().ok() || !NotificationServiceMgr::instance().isRunning())
            return false;
        _started = true;
        return broker.waitForSubscription(newTopic, 5000);
    }

    void stop()
    {
        if (!_started)
            return;
        _started = false;
        QCoro::waitFor(NotificationServiceMgr::instance().stop());
    }

    // The notification is in the ringtone queue (ringing or waiting) or a toast shows it.
    bool reachedQueueOrToast(const QString &id) const
    {
        auto *service = dynamic_cast<NotificationService *>(&NotificationServiceMgr::instance().notificationService());
        if (const RingtoneVibrationMgrImpl *queue = service ? service->ringtoneVibrationMgr() : nullptr) {
            if (queue->currentItem() && queue->currentItem()->id == id)
                return true;
            for (const auto &item : queue->queue()) {
                if (item.id == id)
                    return true;
            }
        }
        const QString title = benchTitle(id);
        for (const auto &toast : app.env.localNotifications->shown) {
            if (toast.title == title)
                return true;
        }
        return false;
    }

    testsupport::ServerBackedApp app;

private:
    bool _started = false;
};

} // namespace alertbench

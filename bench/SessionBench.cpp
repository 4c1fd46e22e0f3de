// A signed-in session at rest, measured from outside the process: the
// program's own start-up (runAppWithBindings) in a child process with a home
// folder of its own, signed in to the sandbox back end (run here, in the
// parent, with its own mosquitto) and then left alone.
//
// Prints each figure beside its goal:
//   idle CPU over the window (all threads' run time)        goal <= 0.2 % of one core
//   wake-ups over the window (context switches, all threads) goal <= 2 a second
//   resident memory once signed in                          goal <= 120 MB
//   the same above a bare Qt Quick window of this run       goal <= 40 MB
// Figures are printed, not asserted: a slow or busy machine does not fail it.
// It fails only when it cannot measure (the sandbox, a child or the sign-in).
//
// Options: --window-seconds=N (default 60), --settle-seconds=N (default 5).
// Children draw offscreen unless QT_QPA_PLATFORM says otherwise; run it with
// QT_QPA_PLATFORM=xcb to measure on the desktop's OpenGL. KORIMBA_BENCH_CHILD_LOG=1
// lets the children's own log through.
#include "SandboxServer.h"
#include "support/ProgramProcess.h"

#include "api/ApiMgr.h"
#include "app/routing/NavigationMgr.h"
#include "app/session/AuthenticationMgr.h"
#include "startup/AppErrorGuard.h"
#include "startup/AppInitializer.h"
#include "app/storage/ConnectionInfoStorage.h"
#include "app/window/SceneGraphBackend.h"
#include "core/SecureStore.h"
#include "core/ServiceLocator.h"

#include <QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <unistd.h>

Q_IMPORT_QML_PLUGIN(KorimbaPlugin)

namespace {

using testsupport::residentMb;

constexpr const char *sessionChildFlag = "--session-child";
constexpr const char *bareChildFlag = "--bare-child";
constexpr double cpuGoalPercent = 0.2;
constexpr double wakeGoalPerSecond = 2;
constexpr double memoryGoalMb = 120;
constexpr double aboveBareGoalMb = 40;

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// The keyring, in memory: the benchmark measures the program, not a
// Secret Service it may not have.
class MemorySecureStore : public SecureStore
{
public:
    QCoro::Task<Outcome<std::optional<QString>>> read(QString key) override
    {
        const auto it = _entries.constFind(key);
        co_return Outcome<std::optional<QString>>::success(it == _entries.constEnd() ? std::nullopt
                                                                                     : std::optional<QString>(*it));
    }
    QCoro::Task<Outcome<>> write(QString key, QString value) override
    {
        _entries.insert(key, value);
        co_return Outcome<>::success();
    }
    QCoro::Task<Outcome<>> remove(QString key) override
    {
        _entries.remove(key);
        co_return Outcome<>::success();
    }

private:
    QHash<QString, QString> _entries;
};

// The host-name screen's and the login screen's steps, without their screens.
QCoro::Task<void> signIn(QString host, QString user, QString password)
{
    // A machine busy drawing its first frames may let a probe time out.
    ApiSetupResult setup;
    for (int attempt = 0; attempt < 3; ++attempt) {
        setup = co_await ApiMgr::instance().trySetupApis(host);
        if (setup.code == ApiResultCode::success && setup.connectionInfo)
            break;
        co_await QCoro::sleepFor(std::chrono::seconds(2));
    }
    if (setup.code != ApiResultCode::success || !setup.connectionInfo) {
        std::printf("sign-in-failed: the host was not found (%s)\n",
                    qPrintable(setup.error ? setup.error->message : QStringLiteral("no error")));
        std::fflush(stdout);
        co_return;
    }
    const Outcome<> saved = co_await ConnectionInfoStorage().saveConnectionInfo(*setup.connectionInfo);
    if (!saved.ok()) {
        say("sign-in-failed: the connection info was not saved");
        co_return;
    }
    const NetworkResponse<void> answer = co_await AuthenticationMgr::instance().authenticate(user, password);
    if (!answer.success) {
        std::printf("sign-in-failed: status %d\n", answer.statusCode);
        std::fflush(stdout);
        co_return;
    }
    co_await NavigationMgr::instance().goToHome();
    say("signed-in");
}

int runSessionChild(int argc, char **argv)
{
    if (argc < 5)
        return 2;
    AppErrorGuard app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Korimba"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tessaront"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    SceneGraphBackend::chooseAtStartUp();
    ServiceLocator::registerSingleton<SecureStore>(std::make_shared<MemorySecureStore>());
    const QString host = QString::fromLocal8Bit(argv[2]);
    const QString user = QString::fromLocal8Bit(argv[3]);
    const QString password = QString::fromLocal8Bit(argv[4]);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [=](QObject *root, const QUrl &) {
        auto *window = qobject_cast<QQuickWindow *>(root);
        if (!window || startupFailed()) {
            say("sign-in-failed: the program did not start");
            return;
        }
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(window, &QQuickWindow::frameSwapped, window, [=] {
            QObject::disconnect(*once);
            signIn(host, user, password);
        });
    });
    runAppWithBindings(engine);
    return app.exec();
}

// The toolkit's floor: a Material window with one label, nothing else.
int runBareChild(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    SceneGraphBackend::chooseAtStartUp();
    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [](QObject *root, const QUrl &) {
        auto *window = qobject_cast<QQuickWindow *>(root);
        if (!window) {
            QCoreApplication::exit(2);
            return;
        }
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = QObject::connect(window, &QQuickWindow::frameSwapped, window, [once] {
            QObject::disconnect(*once);
            say("first-frame");
        });
    });
    engine.loadData("import QtQuick\nimport QtQuick.Controls\n"
                    "ApplicationWindow { visible: true; width: 1024; height: 768; Label { text: \"Bare\" } }");
    return app.exec();
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Usage
{
    // Run time of all threads, in ns, and their context switches.
    quint64 runNs = 0;
    quint64 switches = 0;
};

// Summed over the process's threads from /proc: schedstat's run time,
// status's voluntary and involuntary switches (each a sleep or a preemption,
// so each a wake-up).
std::optional<Usage> usageOf(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (ids.isEmpty())
        return std::nullopt;
    Usage usage;
    for (const QString &id : ids) {
        QFile schedstat(tasks.filePath(id + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            usage.runNs += schedstat.readAll().split(' ').value(0).trimmed().toULongLong();
        QFile status(tasks.filePath(id + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                usage.switches += line.mid(line.indexOf(':') + 1).trimmed().toULongLong();
        }
    }
    return usage;
}

struct Child
{
    QTemporaryDir home;
    QProcess process;
    QString lastLine;

    void start(const QStringList &arguments)
    {
        // The desktop's runtime folder: its sound server, as a user's program finds it.
        process.setProcessEnvironment(testsupport::childProgramEnvironment(home.path(), false));
        process.setProcessChannelMode(QProcess::SeparateChannels);
        // The children's own logging stays out of the report unless asked for.
        if (qEnvironmentVariableIsEmpty("KORIMBA_BENCH_CHILD_LOG"))
            process.setStandardErrorFile(QProcess::nullDevice());
        else
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), arguments);
    }

    // Waits for a line starting with one of `prefixes`; the line, or empty.
    QString waitForLine(const QStringList &prefixes, int timeoutMs)
    {
        QString found;
        waitFor(
            [&] {
                while (process.canReadLine()) {
                    const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
                    for (const QString &prefix : prefixes) {
                        if (line.startsWith(prefix))
                            found = line;
                    }
                }
                return !found.isEmpty() || process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        return found;
    }

    void stop()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(2000);
    }
};

const char *verdict(double value, double goal)
{
    return value <= goal ? "within goal" : "OVER GOAL";
}

int intOption(int argc, char **argv, const char *name, int fallback)
{
    const size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=')
            return std::max(1, std::atoi(argv[i] + length + 1));
    }
    return fallback;
}

int runParent(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int windowSeconds = intOption(argc, argv, "--window-seconds", 60);
    const int settleSeconds = intOption(argc, argv, "--settle-seconds", 5);

    // Discovery probes fixed ports: an address of this run's own on loopback.
    SandboxOptions options;
    const int pid = int(getpid());
    options.address = QStringLiteral("127.77.%1.%2").arg((pid >> 8) & 0xff).arg((pid & 0xff) | 1);
    options.brokerHost = options.address;
    options.brokerPort = 0;
    SandboxServer sandbox(options);
    if (!sandbox.start()) {
        std::fprintf(stderr, "The sandbox did not start: %s\n", qPrintable(sandbox.errorString()));
        return 1;
    }

    Child bare;
    bare.start({QString::fromLatin1(bareChildFlag)});
    if (bare.waitForLine({QStringLiteral("first-frame")}, 20000).isEmpty()) {
        std::fprintf(stderr, "The bare Qt Quick window did not show\n");
        return 1;
    }
    idle(settleSeconds * 1000);
    const std::optional<double> bareMb = residentMb(bare.process.processId());
    bare.stop();

    Child session;
    session.start({QString::fromLatin1(sessionChildFlag), sandbox.hostName(), sandbox.uniqueName(),
                   sandbox.options().password});
    const QString outcome = session.waitForLine({QStringLiteral("signed-in"), QStringLiteral("sign-in-failed")}, 30000);
    if (outcome != QStringLiteral("signed-in")) {
        std::fprintf(stderr, "The program did not sign in: %s\n",
                     qPrintable(outcome.isEmpty() ? QStringLiteral("no answer") : outcome));
        session.stop();
        return 1;
    }
    // Signed in once the broker has the user's notification topic.
    const QString topic = QStringLiteral("user/") + sandbox.uniqueName() + QStringLiteral("/notification/new");
    const bool subscribed = waitFor(
        [&] {
            QFile log(sandbox.brokerLogFile());
            return log.open(QIODevice::ReadOnly) && QString::fromUtf8(log.readAll()).contains(topic);
        },
        15000);
    if (!subscribed) {
        std::fprintf(stderr, "The program did not subscribe to %s\n", qPrintable(topic));
        session.stop();
        return 1;
    }
    idle(settleSeconds * 1000);

    const qint64 child = session.process.processId();
    const std::optional<double> sessionMb = residentMb(child);
    const std::optional<Usage> before = usageOf(child);
    QElapsedTimer window;
    window.start();
    idle(windowSeconds * 1000);
    const std::optional<Usage> after = usageOf(child);
    const double seconds = double(window.nsecsElapsed()) / 1e9;
    const bool alive = session.process.state() == QProcess::Running;
    session.stop();
    if (!before || !after || !sessionMb || !alive) {
        std::fprintf(stderr, "The program's figures could not be read\n");
        return 1;
    }

    const double cpuPercent = double(after->runNs - before->runNs) / 1e9 / seconds * 100;
    const double wakesPerSecond = double(after->switches - before->switches) / seconds;
    std::printf("Signed-in session at rest against the sandbox, %.1f s window (QT_QPA_PLATFORM=%s)\n", seconds,
                qPrintable(session.process.processEnvironment().value(QStringLiteral("QT_QPA_PLATFORM"))));
    std::printf("  idle CPU          %8.3f %% of one core   goal <= %.1f %%   %s\n", cpuPercent, cpuGoalPercent,
                verdict(cpuPercent, cpuGoalPercent));
    std::printf("  wake-ups          %8.2f a second        goal <= %.0f      %s\n", wakesPerSecond,
                wakeGoalPerSecond, verdict(wakesPerSecond, wakeGoalPerSecond));
    std::printf("  resident memory   %8.1f MB              goal <= %.0f MB  %s\n", *sessionMb, memoryGoalMb,
                verdict(*sessionMb, memoryGoalMb));
    if (bareMb) {
        const double above = *sessionMb - *bareMb;
        std::printf("  above bare window %8.1f MB (bare: %.1f MB) goal <= %.0f MB   %s\n", above, *bareMb,
                    aboveBareGoalMb, verdict(above, aboveBareGoalMb));
    }
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], sessionChildFlag) == 0)
        return runSessionChild(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], bareChildFlag) == 0)
        return runBareChild(argc, argv);
    return runParent(argc, argv);
}

// Time from the start of the program's process to the first frame of its root
// window, on a first start (empty store, nobody signed in).
//
// Each iteration starts this executable again as the program: a fresh
// process with a home folder of its own, running the program's own start-up
// (runAppWithBindings) and printing one line when the root window has shown
// its first frame. The parent's clock runs from just before the process is
// started to the arrival of that line. Budget: 500 ms for the worst run;
// the median is reported beside it. --runs=N sets the number of starts
// (default 10).
#include "startup/AppErrorGuard.h"
#include "startup/AppInitializer.h"
#include "app/window/DesktopIdentity.h"
#include "app/window/SceneGraphBackend.h"
#include "core/SecureStore.h"
#include "core/ServiceLocator.h"
#include "platform/KeychainSecureStore.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUuid>
#include <QtQml/qqmlextensionplugin.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

Q_IMPORT_QML_PLUGIN(KorimbaPlugin)

namespace {

constexpr const char *childFlag = "--startup-child";
constexpr const char *firstFrameLine = "first-frame";
constexpr double budgetMs = 500;

// A keyring with no entries, for machines without a Secret Service.
class EmptySecureStore : public SecureStore
{
public:
    QCoro::Task<Outcome<std::optional<QString>>> read(QString) override
    {
        co_return Outcome<std::optional<QString>>::success(std::nullopt);
    }
    QCoro::Task<Outcome<>> write(QString, QString) override { co_return Outcome<>::success(); }
    QCoro::Task<Outcome<>> remove(QString) override { co_return Outcome<>::success(); }
};

bool hasSecretService()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
}

// The program, as main() runs it, with a keyring entry set of its own.
int runChild(int argc, char **argv)
{
    AppErrorGuard app(argc, argv);
    DesktopIdentity::apply();
    QQuickStyle::setStyle(QStringLiteral("Material"));
    SceneGraphBackend::chooseAtStartUp();

    if (hasSecretService()) {
        ServiceLocator::registerSingleton<SecureStore>(std::make_shared<KeychainSecureStore>(
            QStringLiteral("KorimbaBench-") + QUuid::createUuid().toString(QUuid::WithoutBraces)));
    } else {
        ServiceLocator::registerSingleton<SecureStore>(std::make_shared<EmptySecureStore>());
    }

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [](QObject *root, const QUrl &) {
        auto *window = qobject_cast<QQuickWindow *>(root);
        if (!window) {
            QCoreApplication::exit(2);
            return;
        }
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
            std::printf("%s\n", firstFrameLine);
            std::fflush(stdout);
            QCoreApplication::exit(startupFailed() ? 3 : 0);
        });
    });
    runAppWithBindings(engine);
    return app.exec();
}

QString selfPath;
int runs = 10;
std::vector<double> measuredMs;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void processStartToFirstFrame(benchmark::State &state)
{
    double totalMs = 0;
    double worstMs = 0;
    std::vector<double> allMs;
    for (auto _ : state) {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        if (env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        QElapsedTimer clock;
        clock.start();
        child.start(selfPath, {QString::fromLatin1(childFlag)});
        bool seen = false;
        while (!seen && child.waitForReadyRead(10000)) {
            while (child.canReadLine()) {
                if (child.readLine().trimmed() == firstFrameLine)
                    seen = true;
            }
        }
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        child.waitForFinished(5000);
        if (!seen || child.exitCode() != 0) {
            state.SkipWithError(("the program did not show its root window: " +
                                 child.readAllStandardError().right(400).toStdString())
                                    .c_str());
            break;
        }
        state.SetIterationTime(ms / 1000);
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
        allMs.push_back(ms);
    }
    if (!allMs.empty()) {
        measuredMs = allMs;
        state.counters["median_ms"] = median(allMs);
        state.counters["mean_ms"] = totalMs / double(allMs.size());
        state.counters["worst_ms"] = worstMs;
        state.counters["budget_ms"] = budgetMs;
        state.counters["within_budget"] = worstMs < budgetMs ? 1 : 0;
    }
    state.SetLabel(hasSecretService() ? "real keyring" : "no Secret Service: empty keyring stand-in");
}
} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], childFlag) == 0)
        return runChild(argc, argv);

    QCoreApplication app(argc, argv);
    selfPath = QCoreApplication::applicationFilePath();
    // Our own option, taken out before the library sees the rest.
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0) {
            runs = std::max(1, std::atoi(argv[i] + 7));
            for (int j = i; j + 1 < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            --i;
        }
    }
    benchmark::RegisterBenchmark("processStartToFirstFrame", processStartToFirstFrame)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(runs);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!measuredMs.empty()) {
        const double worst = *std::max_element(measuredMs.begin(), measuredMs.end());
        std::printf("Start-up to first frame over %zu starts: median %.1f ms, worst %.1f ms; budget %.0f ms (worst) %s\n",
                    measuredMs.size(), median(measuredMs), worst, budgetMs,
                    worst < budgetMs ? "within budget" : "OVER BUDGET");
    }
    return 0;
}

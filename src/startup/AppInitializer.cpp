/*
 * Runs the start-up steps one after another as a coroutine and then loads either the root screen
 * or the error window. A failed step returns its error as an Outcome; runAppWithBindings also
 * turns exceptions into one, so both kinds of failure take the same path. The background task uses
 * init as well, but skips the window and the licences.
 */
#include "startup/AppInitializer.h"

#include "api/ApiMgr.h"
#include "app/routing/NavigationMgr.h"
#include "app/session/AuthenticationMgr.h"
#include "startup/AppErrorGuard.h"
#include "startup/DependencySetupHelper.h"
#include "startup/DependencySetupHelperImpl.h"
#include "startup/LicenseRegistry.h"
#include "startup/StorageMgr.h"
#include "app/storage/ConnectionInfoStorage.h"
#include "app/window/DesktopWindowMgr.h"
#include "core/LocalizationInitializer.h"
#include "core/ServiceLocator.h"
#include "pipeline/LocalNotificationMgr.h"
#include "platform/DeviceInfoMgr.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QUrl>

const QStringList AppInitializer::fontLicensePaths{QStringLiteral("font/OFL1.txt"), QStringLiteral("font/OFL2.txt")};

namespace {

const QString rootScreen = QStringLiteral("qrc:/qt/qml/Korimba/screens/root/MyApp.qml");
const QString startupErrorScreen = QStringLiteral("qrc:/qt/qml/Korimba/screens/root/StartupErrorWindow.qml");

bool failedStart = false;

// Puts the step's name before its error: "Cannot open the local store" and "disk full" give
// "Cannot open the local store: disk full".
Outcome<> failedStep(const QString &step, const Outcome<> &outcome)
{
    return Outcome<>::failure(step + QStringLiteral(": ") + outcome.error().value_or(QString()));
}

} // namespace

QCoro::Task<Outcome<>> AppInitializer::init(bool isMainInstance)
{
    // The parameter hides the static member of the same name, so the class must be named here.
    AppInitializer::isMainInstance = isMainInstance;

    // The cast fails both without an application object and with a plain QCoreApplication.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        co_return Outcome<>::failure(QStringLiteral("Start-up needs the application object"));

    // Must precede the later steps, which reach their objects through these registrations.
    DependencySetupHelper::instance().registerDependencies(isMainInstance);

    AppErrorGuard::installToolkitErrorHandler();

    LocalizationInitializer::instance().initWithLocale(QLocale::system());
    LocalizationInitializer::instance().installToolkitTranslations(QLocale::system());

    const auto stored = co_await StorageMgr::instance().init();
    if (!stored.ok())
        co_return failedStep(QStringLiteral("Cannot open the local store"), stored);

    co_await DeviceInfoMgr::instance().init();

    // The session object is handed over here although its own init runs only further down, once
    // server access is set up.
    const auto api = ApiMgr::instance().init(ConnectionInfoStorage().connectionInfo(),
                                             AuthenticationMgr::sharedInstance());
    if (!api.ok())
        co_return failedStep(QStringLiteral("Cannot set up server access"), api);

    // Listening starts before init, so a tap reported during it already finds its listener.
    followNotificationTaps(LocalNotificationMgr::instance());
    co_await LocalNotificationMgr::instance().init();

    const auto session = co_await AuthenticationMgr::instance().init(isMainInstance);
    if (!session.ok())
        co_return session;

    if (isMainInstance) {
        co_await DesktopWindowMgr::instance().init();
        for (const QString &path : fontLicensePaths) {
            // The file name picks the font family: "font/OFL1.txt" is registered for Yantramanav
            // and read from ":/assets/font/OFL1.txt".
            const QStringList packages{path.endsWith(QLatin1String("OFL1.txt")) ? QStringLiteral("Yantramanav")
                                                                               : QStringLiteral("Hind Vadodara")};
            LicenseRegistry::instance().addLicenseFile(packages, QStringLiteral(":/assets/") + path);
        }
    }
    co_return Outcome<>::success();
}

StreamSubscription AppInitializer::followNotificationTaps(LocalNotificationMgr &mgr)
{
    return mgr.onNotificationTapped().listen(
        [](const QString &path) { NavigationMgr::instance().goToPath(path, true); });
}

// The engine is held by reference across the waits, so it must outlive this coroutine.
QCoro::Task<void> runAppWithBindings(QQmlApplicationEngine &engine)
{
    ServiceLocator::registerSingleton<DependencySetupHelper>(std::make_shared<DependencySetupHelperImpl>());

    Outcome<> started;
    try {
        started = co_await AppInitializer::init(true);
    } catch (const std::exception &e) {
        started = Outcome<>::failure(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        started = Outcome<>::failure(QStringLiteral("unknown exception"));
    }

    // Attached before a screen is loaded, so errors of the loading itself are logged too. When
    // init ended before installing the handler, the engine keeps its own output.
    if (AppErrorGuard::isToolkitErrorHandlerInstalled())
        AppErrorGuard::attachToolkitErrorHandler(engine);

    if (!started.ok()) {
        failedStart = true;
        const QString error = started.error().value_or(QString());
        AppErrorGuard::logUncaught(error);
        // Initial properties apply to objects created afterwards, so they are set before the load.
        engine.setInitialProperties({{QStringLiteral("detail"), error}});
        engine.load(QUrl(startupErrorScreen));
        // No root object means that not even the error window could be created, so the event loop
        // is told to end with status 1.
        if (engine.rootObjects().isEmpty())
            QCoreApplication::exit(1);
        co_return;
    }
    engine.load(QUrl(rootScreen));
}

bool startupFailed()
{
    return failedStart;
}

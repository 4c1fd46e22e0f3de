#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "startup/AppErrorGuard.h"
#include "startup/AppInitializer.h"
#include "startup/ProgramExit.h"
#include "startup/ScreenshotMode.h"
#include "startup/SingleInstanceLock.h"
#include "app/window/DesktopIdentity.h"
#include "app/window/DesktopWindowMgr.h"
#include "app/window/SceneGraphBackend.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "screens/widgets/HiddenTextAccessible.h"

#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorimbaPlugin)

int main(int argc, char *argv[])
{
    AppErrorGuard app(argc, argv);
    DesktopIdentity::apply();

    // A second program of this user would take over the broker session of
    // the first, and each would close the other's: show the first instead.
    SingleInstanceLock instanceLock;
    if (!instanceLock.acquire()) {
        const bool shown = instanceLock.askHolderToShow();
        Logger::logInternal(shown ? QStringLiteral("Korimba already runs for this user: its window is shown")
                                  : QStringLiteral("Korimba already runs for this user"),
                            AppLogLevel::warning);
        return 0;
    }
    QObject::connect(&instanceLock, &SingleInstanceLock::showRequested, &app,
                     [] { DesktopWindowMgr::instance().bringToFront(); });
    QQuickStyle::setStyle(QStringLiteral("Material"));
    HiddenTextAccessible::install();
    SceneGraphBackend::chooseAtStartUp();

    QQmlApplicationEngine engine;
    // Qt 6.4 does not look for modules under the resource root by itself.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // A root screen that cannot be built leaves no invisible process.
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [](const QUrl &url) {
                         AppErrorGuard::logUncaught(QStringLiteral("Cannot build the screen ") + url.toString());
                         QCoreApplication::exit(1);
                     },
                     Qt::QueuedConnection);

    // Every way out stops the session first.
    ProgramExit::instance().install();
    // Not awaited: the start-up runs on the event loop started below.
    runAppWithBindings(engine);
    ScreenshotMode::start(engine);
    const int status = app.exec();
    // Pages leave while the objects their view models use still live; the
    // locator would otherwise drop the router only at static destruction.
    if (ServiceLocator::isRegistered<NavigationMgr>())
        NavigationMgr::instance().router().clear();
    return status == 0 && startupFailed() ? 1 : status;
}

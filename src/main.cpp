/*
 * Starts the Qt Quick application and hands control to the event loop. The style is set before the
 * root QML is loaded, because Qt Quick Controls takes a style only until its QML types are loaded.
 */
#include "app/NavigationMgr.h"
#include "app/NavigationRouter.h"
#include "core/ServiceLocator.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KorimbaPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Korimba"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tessaront"));
    QGuiApplication::setApplicationVersion(QStringLiteral(KORIMBA_VERSION));
    QQuickStyle::setStyle(QStringLiteral("Material"));

    // Until the start-up sequence registers its process-wide objects.
    if (!ServiceLocator::isRegistered<NavigationMgr>())
        ServiceLocator::registerSingleton<NavigationMgr>(
            std::make_shared<NavigationMgr>(std::make_shared<NavigationRouter>(), true));

    QQmlApplicationEngine engine;
    // Qt 6.4 does not look for modules under the resource root by itself.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Queued, since load() can fail before exec() runs, and an exit() without a running loop does
    // nothing.
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Korimba/screens/root/MyApp.qml")));
    return app.exec();
}

#pragma once

#include "core/Outcome.h"
#include "core/StreamSubscription.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

class LocalNotificationMgr;
class QQmlApplicationEngine;

// The start-up sequence, run once per process before any screen is shown.
class AppInitializer
{
public:
    // True in the instance that shows the screens, false in the background
    // task of the Android variant. Set first thing by init.
    static inline bool isMainInstance = false;

    // The licence texts of the two font families, registered in this order.
    static const QStringList fontLicensePaths;

    // Each step finishes before the next begins; a step that fails ends the
    // sequence with its error. The registration of DependencySetupHelper must
    // come first.
    static QCoro::Task<Outcome<>> init(bool isMainInstance);

    // A tapped toast of `mgr` opens the route it carries, pushed. init
    // follows the taps of the program's toasts for the life of the process.
    static StreamSubscription followNotificationTaps(LocalNotificationMgr &mgr);
};

// The program: registers the dependency set-up, runs the start-up sequence of
// the main instance and then shows the root screen in `engine`. A failed
// start-up is logged and shows a small error window instead; the program then
// ends with a non-zero status (startupFailed).
QCoro::Task<void> runAppWithBindings(QQmlApplicationEngine &engine);
bool startupFailed();

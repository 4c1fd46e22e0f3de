/*
 * Starts the background task: registers the dependency set-up, runs the start-up sequence without
 * screens and gives the runner its handler. The runner is held by reference across the waits and
 * must outlive the coroutine.
 */
#include "startup/ForegroundServiceCallback.h"

#include "startup/AppErrorGuard.h"
#include "startup/AppInitializer.h"
#include "startup/DependencySetupHelper.h"
#include "startup/DependencySetupHelperImpl.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "pipeline/background/AndroidForegroundServiceTaskHandler.h"
#include "pipeline/background/ForegroundTaskRunner.h"

#include <exception>

QCoro::Task<void> startForegroundServiceCallback(ForegroundTaskRunner &runner)
{
    co_await startForegroundServiceCallback(runner, std::make_shared<DependencySetupHelperImpl>());
}

QCoro::Task<void> startForegroundServiceCallback(ForegroundTaskRunner &runner,
                                                 std::shared_ptr<DependencySetupHelper> dependencySetup)
{
    // Comes first, because init reads the set-up back from the locator.
    ServiceLocator::registerSingleton<DependencySetupHelper>(std::move(dependencySetup));

    Outcome<> started;
    try {
        // An exception is turned into a failed outcome, so both kinds of failure are logged below.
        started = co_await AppInitializer::init(false);
    } catch (const std::exception &e) {
        started = Outcome<>::failure(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        started = Outcome<>::failure(QStringLiteral("unknown exception"));
    }
    if (!started.ok()) {
        AppErrorGuard::logUncaught(QStringLiteral("Background task start-up failed: ") +
                                   started.error().value_or(QString()));
        co_return;
    }
    // Logger::instance is asked for only now, after init has registered the logger.
    runner.setTaskHandler(std::make_shared<AndroidForegroundServiceTaskHandler>(Logger::instance()));
}

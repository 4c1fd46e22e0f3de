/*
 * Wires the program's services together through the service locator. The helpers at the top
 * acquire a shared repository and wrap it in plain callbacks, so that the notification service and
 * the ringtone player need not know the repository types. Each closure keeps its repository alive,
 * and the release closure gives back the one acquire made by the helper. registerDependencies
 * passes the helpers on as functions, so nothing is acquired while registering.
 */
#include "startup/DependencySetupHelperImpl.h"

#include "app/logging/LogMgr.h"
#include "app/routing/NavigationMgr.h"
#include "app/session/AuthenticationMgr.h"
#include "startup/NavigationRouter.h"
#include "app/window/Win32MgrUniversal.h"
#include "core/Logger.h"
#include "core/PathProviderMgr.h"
#include "core/ServiceLocator.h"
#include "pipeline/AndroidBackgroundFullScreenNotificationDisplayer.h"
#include "pipeline/MainFullScreenNotificationDisplayer.h"
#include "pipeline/NotificationServiceMgr.h"
#include "pipeline/RingtoneVibrationMgrImpl.h"
#include "pipeline/SessionPipelineImpl.h"
#include "platform/HardwareServiceFactory.h"
#include "platform/PathProviderMgrImpl.h"
#include "repositories/AllCustomCategoriesRepo.h"
#include "repositories/AllSoundsRepo.h"
#include "repositories/UserNotificationsRepo.h"
#include "repositories/UserSubscriptionsRepo.h"

namespace {

// Every call acquires anew, so every returned structure needs one call of its own release. The
// streams and callbacks all belong to the same repository object.
NotificationService::SessionNotifications acquireUserNotifications()
{
    auto repo = UserNotificationsRepo::acquire();
    return {.onNotificationRemoved = repo->onNotificationRemoved(),
            .onNotificationAccepted = repo->onNotificationAccepted(),
            .onNotificationReminder = repo->onNotificationReminder(),
            .release = [repo] { repo->release(); },
            .reload = [repo] { repo->queueNotificationRefresh(); }};
}

// This hold offers no data: the caller gets only the function that ends it.
std::function<void()> acquireUserSubscriptions()
{
    auto repo = UserSubscriptionsRepo::acquire();
    return [repo] { repo->release(); };
}

std::function<void()> acquireCustomCategories()
{
    auto repo = AllCustomCategoriesRepo::acquire();
    return [repo] { repo->release(); };
}

// The bytes are looked up in the repository at each call, so getSoundBytes is meant for use before
// release.
RingtoneVibrationMgrImpl::Sounds acquireRingtoneSounds()
{
    auto repo = AllSoundsRepo::acquire();
    return {.getSoundBytes = [repo](int soundId) { return repo->getSoundBytes(soundId); },
            .release = [repo] { repo->release(); }};
}

} // namespace

void DependencySetupHelperImpl::registerDependencies(bool isMainInstance)
{
    ServiceLocator::registerLazySingleton<PathProviderMgr>([] { return std::make_shared<PathProviderMgrImpl>(); });
    // Never requested: the notification service builds its own at each start.
    ServiceLocator::registerLazySingleton<RingtoneVibrationMgr>(
        [] { return std::make_shared<RingtoneVibrationMgrImpl>(RingtoneVibrationPlayers::platform(), acquireRingtoneSounds); });
    ServiceLocator::registerLazySingleton<Logger>([] { return std::make_shared<LogMgr>(); });
    ServiceLocator::registerLazySingleton<Win32Mgr>([] { return getWindowsHelperForPlatform(); });
    // The flag is captured by value, because the factory runs on the first request, after this
    // method has returned.
    ServiceLocator::registerLazySingleton<NotificationServiceMgr>(
        [isMainInstance] {
            // The background instance shows no category icons.
            return std::make_shared<NotificationServiceMgr>(
                acquireUserNotifications, acquireUserSubscriptions, acquireRingtoneSounds,
                isMainInstance ? NotificationServiceMgr::AcquireSessionHold(acquireCustomCategories) : nullptr);
        });
    ServiceLocator::registerLazySingleton<SessionPipeline>([] { return std::make_shared<SessionPipelineImpl>(); });
    ServiceLocator::registerLazySingleton<HardwareServiceFactory>(
        [] { return std::make_shared<HardwareServiceFactory>(); });
    // The redirect guard reads the session's signed-in flag whenever
    // something navigates (never before start-up has ended).
    ServiceLocator::registerSingleton<NavigationMgr>(std::make_shared<NavigationMgr>(
        std::make_shared<NavigationRouter>([] { return AuthenticationMgr::instance().isSignedIn(); }),
        isMainInstance));
    // Both branches register the same interface, so code that asks for the displayer need not know
    // in which instance it runs.
    if (isMainInstance) {
        ServiceLocator::registerLazySingleton<FullScreenNotificationDisplayer>(
            [] { return std::make_shared<MainFullScreenNotificationDisplayer>(); });
    } else {
        ServiceLocator::registerLazySingleton<FullScreenNotificationDisplayer>(
            [] { return std::make_shared<AndroidBackgroundFullScreenNotificationDisplayer>(); });
    }
}

#include "support/ScopedNavigation.h"

#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "startup/NavigationRouter.h"
#include "core/ServiceLocator.h"
#include "pipeline/NotificationServiceMgr.h"

namespace testsupport {

ScopedNavigation::ScopedNavigation(bool signedIn) : _signedIn(std::make_shared<bool>(signedIn))
{
    ServiceLocator::reset();
    auto flag = _signedIn;
    _mgr = std::make_shared<NavigationMgr>(std::make_shared<NavigationRouter>([flag] { return *flag; }), true);
    ServiceLocator::registerSingleton<NavigationMgr>(_mgr);
    ServiceLocator::registerLazySingleton<NotificationServiceMgr>(
        [] { return std::make_shared<NotificationServiceMgr>(); });
}

ScopedNavigation::~ScopedNavigation()
{
    // The locator keeps the retired manager until the process exits; its
    // pages leave now, while the singletons their view models use still live.
    _mgr->router().clear();
    ServiceLocator::reset();
}

AppRouter &ScopedNavigation::router() const
{
    return _mgr->router();
}

} // namespace testsupport

#include "support/ScopedNavigation.h"

#include "app/NavigationMgr.h"
#include "app/NavigationRouter.h"
#include "core/ServiceLocator.h"

namespace testsupport {

ScopedNavigation::ScopedNavigation(bool signedIn) : _signedIn(std::make_shared<bool>(signedIn))
{
    ServiceLocator::reset();
    auto flag = _signedIn;
    _mgr = std::make_shared<NavigationMgr>(std::make_shared<NavigationRouter>([flag] { return *flag; }), true);
    ServiceLocator::registerSingleton<NavigationMgr>(_mgr);
}

ScopedNavigation::~ScopedNavigation()
{
    ServiceLocator::reset();
}

AppRouter &ScopedNavigation::router() const
{
    return _mgr->router();
}

} // namespace testsupport

#pragma once

#include "app/routing/RedirectHelper.h"
#include "app/routing/RouteNode.h"
#include "app/routing/RouteTable.h"

#include <memory>

class AppRouter;

// The application's route table: every location, the screen it builds, the
// main and configuration shells with their branches, the not-found page and
// the redirect guard. The router is built on first use and kept.
class NavigationRouter : public RouteTable
{
public:
    explicit NavigationRouter(RedirectHelper::SignedInReader isSignedIn = {});
    ~NavigationRouter() override;
    NavigationRouter(const NavigationRouter &) = delete;
    NavigationRouter &operator=(const NavigationRouter &) = delete;

    // Built on first read, at the platform's default location "/".
    AppRouter &router() override;
    RoutePage alertSettingsDialog(const QString &profileId, const QString &categoryId) const override;
    RedirectHelper &redirectHelper() { return _redirectHelper; }

    // The route table alone (for tests and tools).
    static std::vector<RouteNode> routeTable();

private:
    void _setupRouter();

    std::unique_ptr<AppRouter> _router;
    RedirectHelper _redirectHelper;
};

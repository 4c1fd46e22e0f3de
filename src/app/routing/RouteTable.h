#pragma once

#include "app/routing/RoutePage.h"

#include <QString>

class AppRouter;

// The route table as the navigation service sees it. The table names the
// screens, so it lives above them (NavigationRouter, with start-up) and is
// handed to NavigationMgr there.
class RouteTable
{
public:
    virtual ~RouteTable() = default;

    // Built on first read.
    virtual AppRouter &router() = 0;
    // The alert settings of a category in a profile, as a dialog.
    virtual RoutePage alertSettingsDialog(const QString &profileId, const QString &categoryId) const = 0;
};

#pragma once

#include "app/routing/RouteNode.h"

#include <QStringList>
#include <QVariantMap>

// Stands in for a screen not built yet: a page with the screen's name and
// the arguments its route read. A screen, once built, gets a route builder of
// its own and leaves this.
class PlaceholderPage
{
public:
    static RoutePage page(const QString &screen, const QVariantMap &arguments = {});

    // The route builder of such a screen. Its arguments: the named path values
    // (without one, the not-found page), the named query values (none when
    // absent) and `fixed`.
    static RouteNode::PageBuilder route(const QString &screen, const QStringList &pathValues = {},
                                        const QStringList &queryValues = {}, const QVariantMap &fixed = {});
};

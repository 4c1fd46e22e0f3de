#pragma once

#include "app/routing/RouteMatch.h"

#include <vector>

class RouteNode;

// Matches a location against the route table: routes in their order, depth
// first, a route's children tried after its own pattern; only a match of the
// whole path counts.
class RouteMatcher
{
public:
    static RouteMatch match(const std::vector<RouteNode> &routes, const QUrl &uri);
};

/*
 * Builds the two kinds of route entries, each factory filling just the fields of its own kind, and
 * derives from a shell's branches where one of them starts.
 */
#include "app/routing/RouteNode.h"

#include "app/routing/RoutePath.h"

RouteNode RouteNode::page(const QString &pattern, PageBuilder builder, std::vector<RouteNode> children)
{
    RouteNode node;
    node._kind = Kind::page;
    node._pattern = pattern;
    node._segments = RoutePath::patternSegments(pattern);
    node._pageBuilder = std::move(builder);
    node._children = std::move(children);
    return node;
}

RouteNode RouteNode::shell(QString name, ShellBuilder builder, std::vector<std::vector<RouteNode>> branches)
{
    RouteNode node;
    node._kind = Kind::shell;
    node._name = std::move(name);
    node._shellBuilder = std::move(builder);
    node._branches = std::move(branches);
    return node;
}

QString RouteNode::branchInitialLocation(int branch) const
{
    // The bounds are checked before the branch is indexed. A page node has no branches, so it
    // answers "/" for any index.
    if (branch < 0 || branch >= int(_branches.size()) || _branches[branch].empty())
        return QStringLiteral("/");
    return RoutePath::join(_branches[branch].front().segments());
}

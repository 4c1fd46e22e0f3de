/*
 * Finds the first route, in declaration order and depth first, whose patterns use up all segments
 * of the location. Each matched node adds a step to the chain and its parameters; a dead end takes
 * both back before the next sibling is tried.
 */
#include "app/routing/RouteMatcher.h"

#include "app/routing/RouteNode.h"
#include "app/routing/RoutePath.h"

namespace {

bool matchList(const std::vector<RouteNode> &routes, const QStringList &segments, qsizetype pos, RouteMatch &out)
{
    for (const RouteNode &node : routes) {
        if (node.isShell()) {
            const auto &branches = node.branches();
            for (int b = 0; b < int(branches.size()); ++b) {
                // A shell uses no segment itself, so its branches are matched from the same
                // position.
                if (matchList(branches[b], segments, pos, out)) {
                    out.shell = &node;
                    out.branch = b;
                    return true;
                }
            }
            continue;
        }
        const QStringList &pattern = node.segments();
        if (pattern.isEmpty() || pos + pattern.size() > segments.size())
            continue;
        QHash<QString, QString> params;
        bool ok = true;
        for (qsizetype i = 0; i < pattern.size() && ok; ++i) {
            const QString &p = pattern[i];
            const QString &s = segments[pos + i];
            // The pattern ":id" accepts any segment, so "7" is stored under "id". Listed before a
            // fixed "new", it would take "new" too.
            if (p.startsWith(QLatin1Char(':')))
                params.insert(p.mid(1), s);
            else
                ok = (p == s);
        }
        if (!ok)
            continue;
        const qsizetype next = pos + pattern.size();
        out.chain.push_back({&node, RoutePath::join(segments.mid(0, next))});
        // A full copy, because a child's parameter may overwrite an outer one of the same name,
        // which removal alone could not restore.
        const auto saved = out.pathParameters;
        out.pathParameters.insert(params);
        if (next == segments.size() || matchList(node.children(), segments, next, out))
            return true;
        out.chain.pop_back();
        out.pathParameters = saved;
    }
    return false;
}

} // namespace

RouteMatch RouteMatcher::match(const std::vector<RouteNode> &routes, const QUrl &uri)
{
    RouteMatch out;
    out.uri = uri;
    if (!matchList(routes, RoutePath::segments(uri), 0, out)) {
        out.chain.clear();
        out.pathParameters.clear();
        out.shell = nullptr;
        out.branch = -1;
    }
    return out;
}

#pragma once

#include "app/routing/RoutePage.h"
#include "app/routing/RouteState.h"

#include <QStringList>
#include <functional>
#include <vector>

class NavigationShell;

// One entry of the route table: a page route (a path pattern, its builder and
// child routes whose patterns continue its own), or a shell route whose
// branches each keep a stack of their own while the shell is shown.
class RouteNode
{
public:
    enum class Kind { page, shell };
    using PageBuilder = std::function<RoutePage(const RouteState &)>;
    using ShellBuilder = std::function<RoutePage(NavigationShell *)>;

    // `pattern` is split at "/"; a segment ":name" takes any one segment as
    // the path value `name`.
    static RouteNode page(const QString &pattern, PageBuilder builder, std::vector<RouteNode> children = {});
    // Each branch is a list of routes; the first route's pattern is the
    // branch's initial location.
    static RouteNode shell(QString name, ShellBuilder builder, std::vector<std::vector<RouteNode>> branches);

    Kind kind() const { return _kind; }
    bool isShell() const { return _kind == Kind::shell; }

    const QString &pattern() const { return _pattern; }
    const QStringList &segments() const { return _segments; }
    const PageBuilder &builder() const { return _pageBuilder; }
    const std::vector<RouteNode> &children() const { return _children; }

    const QString &name() const { return _name; }
    const ShellBuilder &shellBuilder() const { return _shellBuilder; }
    const std::vector<std::vector<RouteNode>> &branches() const { return _branches; }
    // The path of the branch's first route, e.g. "/config/sounds".
    QString branchInitialLocation(int branch) const;

private:
    Kind _kind = Kind::page;
    QString _pattern;
    QStringList _segments;
    PageBuilder _pageBuilder;
    std::vector<RouteNode> _children;
    QString _name;
    ShellBuilder _shellBuilder;
    std::vector<std::vector<RouteNode>> _branches;
};

/*
 * Answers questions about the router's position by asking it anew on each call, so results follow
 * every navigation. With no current entry, the screen, arguments and placement come back empty.
 */
#include "support/RouterProbe.h"

#include "app/routing/AppRouter.h"
#include "app/routing/NavigationShell.h"
#include "app/routing/PageStack.h"
#include "app/routing/RouteEntry.h"

namespace testsupport {

RouteEntry *RouterProbe::current() const
{
    return _router.currentEntry();
}

QString RouterProbe::screen() const
{
    RouteEntry *e = current();
    return e ? e->screen() : QString();
}

QVariantMap RouterProbe::arguments() const
{
    RouteEntry *e = current();
    return e ? e->arguments() : QVariantMap();
}

QString RouterProbe::placement() const
{
    RouteEntry *e = current();
    RouteEntry *shell = _router.shellEntry();
    if (!e)
        return QString();
    // The shell counts as the place only while it is alone on the root stack: depth 1 gives
    // "main:0", while a page above it (depth 2) gives "root".
    if (shell && _router.rootStack()->depth() == 1) {
        NavigationShell *s = shell->shell();
        return s->node()->name() + QLatin1Char(':') + QString::number(s->currentIndex());
    }
    return QStringLiteral("root");
}

QString RouterProbe::location() const
{
    return _router.location();
}

int RouterProbe::rootDepth() const
{
    return _router.rootStack()->depth();
}

int RouterProbe::branchDepth() const
{
    RouteEntry *shell = _router.shellEntry();
    return shell ? shell->shell()->currentBranch()->depth() : 0;
}

} // namespace testsupport

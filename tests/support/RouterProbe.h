#pragma once

#include <QString>
#include <QVariantMap>

class AppRouter;
class RouteEntry;

namespace testsupport {

// Reads where the router stands: the current entry's screen, its arguments,
// and where it lives ("root", or the shell's name and branch: "main:0").
class RouterProbe
{
public:
    explicit RouterProbe(AppRouter &router) : _router(router) {}

    RouteEntry *current() const;
    QString screen() const;
    QVariantMap arguments() const;
    QString placement() const;
    QString location() const;
    // Depth of the root stack and of the shell's current branch (0 without shell).
    int rootDepth() const;
    int branchDepth() const;

private:
    AppRouter &_router;
};

} // namespace testsupport

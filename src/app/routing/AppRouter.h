#pragma once

#include "app/routing/RouteMatch.h"
#include "app/routing/RouteNode.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <vector>

class NavigationCompletion;
class NavigationShell;
class PageStack;
class RouteEntry;

// The URL-path router: the root navigator's stack of pages, shells and
// dialogs; shells keep one stack per branch. `go` replaces the stack by the
// pages of the location (keeping the pages it shares with the current one,
// and the shell when the location lies in the shell shown); `push` puts the
// location on top. Every navigation passes the redirect guard first.
class AppRouter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by NavigationRouter")
    Q_MOC_INCLUDE("app/routing/PageStack.h")
    Q_PROPERTY(PageStack *rootStack READ rootStack CONSTANT)
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
public:
    // Answers the location to go to instead, or none to stay.
    using Redirect = std::function<std::optional<QString>(const RouteState &)>;
    using ErrorBuilder = std::function<RoutePage(const RouteState &)>;

    struct Config
    {
        std::vector<RouteNode> routes;
        Redirect redirect;
        // The page for a location that matches no route (or whose redirects
        // did not settle).
        ErrorBuilder errorBuilder;
        int redirectLimit = 5;
    };

    explicit AppRouter(Config config, QObject *parent = nullptr);
    ~AppRouter() override;

    const std::vector<RouteNode> &routes() const { return _config.routes; }

    void go(const QUrl &uri);
    // Completes when the pushed page leaves; a push that was redirected is
    // carried out as a go and completes at once.
    std::shared_ptr<NavigationCompletion> push(const QUrl &uri);
    bool canPop() const;
    // Pops the top-most dialog or page of any navigator.
    bool pop();
    // Takes the top-most page of the root navigator off together with the
    // dialogs over it, when that page's path is `path` and a page stays below
    // it; false otherwise.
    bool popRootPage(const QString &path);
    // Leaves every page, shell and dialog, disposing their view models: for
    // an owner that must not leave that to the router's destruction, which
    // may come when the objects those view models use are gone.
    void clear();

    // A dialog over everything; it does not change the location.
    RouteEntry *openDialog(RoutePage page);
    Q_INVOKABLE void dismissDialog(QObject *entry);

    // The location of the top-most page (dialogs skipped; a shell answers its
    // current branch's top page).
    QUrl currentUri() const;
    QString location() const { return currentUri().toString(QUrl::FullyEncoded); }

    PageStack *rootStack() const { return _root; }
    // The entry whose location is current.
    RouteEntry *currentEntry() const;
    // The entry pop() would take (a dialog too); the page shown when nothing
    // can be popped.
    RouteEntry *topEntry() const;
    // The shell at the bottom of the root stack, if any.
    RouteEntry *shellEntry() const;

signals:
    void locationChanged();

private:
    struct Resolved
    {
        QUrl uri;
        RouteMatch match;
        bool redirected = false;
        bool failed = false;
    };

    Resolved resolve(QUrl uri) const;
    void applyGo(const Resolved &resolved);
    void goShell(const Resolved &resolved);
    // Sets a branch's stack to the pages of the match, keeping the pages it
    // already has in common; returns the entries of the branch.
    QList<RouteEntry *> setBranchChain(RouteEntry *shellEntry, const Resolved &resolved,
                                       QList<RouteEntry *> &removed);
    QList<RouteEntry *> diffChain(const QList<RouteEntry *> &current, const Resolved &resolved,
                                  QList<RouteEntry *> &removed);
    RouteEntry *buildPage(const RouteMatch::Step &step, const Resolved &resolved, bool last);
    RouteEntry *buildErrorPage(const QUrl &uri);
    RouteEntry *buildShell(const RouteNode *node);
    void switchBranch(NavigationShell *shell, int index, bool initialLocation);
    void setRoot(QList<RouteEntry *> entries);
    void leaveAll(const QList<RouteEntry *> &entries);
    void notifyLocation();

    Config _config;
    PageStack *_root;
    QUrl _lastLocation;
};

/*
 * Turns locations into stacks of route entries. resolve() asks the redirect guard until it lets a
 * location stand; applyGo() or push() then builds the entries and puts them in the root stack or
 * in a branch of the shell. A navigation changes the stacks first, calls leave() on the dropped
 * entries next and announces the location last, so whoever reacts finds the new stacks in place.
 * Dialogs share the root stack with pages but do not count for the location.
 */
#include "app/routing/AppRouter.h"

#include "app/logging/LogMgr.h"
#include "app/routing/NavigationCompletion.h"
#include "app/routing/NavigationShell.h"
#include "app/routing/PageStack.h"
#include "app/routing/RouteEntry.h"
#include "app/routing/RouteMatcher.h"
#include "app/routing/RoutePath.h"
#include "core/Logger.h"

AppRouter::AppRouter(Config config, QObject *parent)
    : QObject(parent), _config(std::move(config)), _root(new PageStack(this))
{
}

AppRouter::~AppRouter()
{
    // The list is taken before the stack is emptied, as leave() must still reach the entries.
    // Unlike clear(), this announces no location change.
    const auto entries = _root->all();
    _root->setAll({});
    leaveAll(entries);
}

void AppRouter::clear()
{
    const auto entries = _root->all();
    _root->setAll({});
    leaveAll(entries);
    notifyLocation();
}

AppRouter::Resolved AppRouter::resolve(QUrl uri) const
{
    const QUrl asked = uri;
    // Redirect targets seen so far (the asked location itself may come back
    // once: "/home" -> pending "/" -> "/home").
    QStringList seen;
    // With a redirectLimit of 5, five redirects are followed and the sixth fails.
    int redirects = 0;
    for (;;) {
        RouteMatch match = RouteMatcher::match(_config.routes, uri);
        // A location without a route still goes to the guard, under its normalized path, so the
        // guard can send it elsewhere before an error page is built.
        const RouteState state(uri, match.isEmpty() ? RoutePath::normalizedPath(uri) : match.matchedLocation(),
                               match.pathParameters);
        const std::optional<QString> target = _config.redirect ? _config.redirect(state) : std::nullopt;
        if (!target) {
            Resolved out;
            out.uri = uri;
            out.match = std::move(match);
            out.redirected = redirects > 0;
            return out;
        }
        const std::optional<QUrl> next = RoutePath::parseInternal(*target);
        QString problem;
        if (!next)
            problem = QStringLiteral("not an internal location");
        else if (++redirects > _config.redirectLimit)
            problem = QStringLiteral("too many redirects");
        else if (seen.contains(next->toString(QUrl::FullyEncoded)))
            problem = QStringLiteral("redirect loop");
        if (!problem.isEmpty()) {
            LogMgr::instance().log(QStringLiteral("AppRouter >> Redirect of {location} to {target} failed: {problem}"),
                                   {asked.toString(QUrl::FullyEncoded), *target, problem}, AppLogLevel::warning);
            // Failure falls back to the location first asked for, not the last target. The match
            // stays empty, which makes diffChain() build the error page.
            Resolved out;
            out.uri = asked;
            out.redirected = true;
            out.failed = true;
            return out;
        }
        // For "/home" to "/" to "/home", seen holds "/" and then "/home"; if the guard answers "/"
        // once more, that is a loop.
        seen.append(next->toString(QUrl::FullyEncoded));
        uri = *next;
    }
}

void AppRouter::go(const QUrl &uri)
{
    applyGo(resolve(uri));
}

std::shared_ptr<NavigationCompletion> AppRouter::push(const QUrl &uri)
{
    const Resolved resolved = resolve(uri);
    // The page asked for is not the one shown, so the caller gets a finished completion and has
    // nothing to wait for.
    if (resolved.redirected || resolved.failed) {
        applyGo(resolved);
        return NavigationCompletion::completed();
    }
    if (resolved.match.shell) {
        RouteEntry *shellE = shellEntry();
        // Depth 1 means that no page or dialog lies over the shell. Otherwise a page added to a
        // branch would be hidden beneath it.
        if (!shellE || _root->depth() != 1 || shellE->shell()->node() != resolved.match.shell) {
            // A page of a shell that is not on top is reached by going there.
            applyGo(resolved);
            return NavigationCompletion::completed();
        }
        NavigationShell *shell = shellE->shell();
        const int branch = resolved.match.branch;
        RouteEntry *pushed = nullptr;
        QList<RouteEntry *> removed;
        // A branch opened for the first time gets the whole chain, so the parent pages are there
        // to pop back to. A visited branch keeps its stack and gets only the last page on top.
        if (!shell->isVisited(branch)) {
            pushed = setBranchChain(shellE, resolved, removed).back();
        } else {
            pushed = buildPage(resolved.match.chain.back(), resolved, true);
            PageStack *stack = shell->branch(branch);
            auto entries = stack->all();
            entries.append(pushed);
            stack->setAll(entries);
        }
        shell->setCurrentIndex(branch);
        leaveAll(removed);
        notifyLocation();
        return pushed->completion();
    }
    // An unknown location is pushed as an error page, which can be popped like another page.
    RouteEntry *pushed = resolved.match.isEmpty() ? buildErrorPage(resolved.uri)
                                                  : buildPage(resolved.match.chain.back(), resolved, true);
    auto entries = _root->all();
    entries.append(pushed);
    setRoot(entries);
    notifyLocation();
    return pushed->completion();
}

// Must agree with pop(): NavigationMgr::goBack() relies on this answer and does not check what
// pop() returns. The last root entry and the last page of a branch stay.
bool AppRouter::canPop() const
{
    const auto &all = _root->all();
    if (all.size() > 1)
        return true;
    if (all.size() == 1 && all.front()->isShell()) {
        PageStack *branch = all.front()->shell()->currentBranch();
        return branch && branch->depth() > 1;
    }
    return false;
}

bool AppRouter::pop()
{
    // Works on a copy of the list, so the stack changes in one setAll() and the entry leaves only
    // when it is no longer in it.
    auto all = _root->all();
    if (all.size() > 1) {
        RouteEntry *top = all.takeLast();
        setRoot(all);
        top->leave();
        notifyLocation();
        return true;
    }
    if (all.size() == 1 && all.front()->isShell()) {
        PageStack *branch = all.front()->shell()->currentBranch();
        if (branch && branch->depth() > 1) {
            auto entries = branch->all();
            RouteEntry *top = entries.takeLast();
            branch->setAll(entries);
            top->leave();
            notifyLocation();
            return true;
        }
    }
    return false;
}

bool AppRouter::popRootPage(const QString &path)
{
    auto all = _root->all();
    // With a shell, a page and a dialog over it, page ends at 1, and both the page and the dialog
    // go. An index below 1 means that only dialogs were found or that the page is the bottom
    // entry, which must stay.
    qsizetype page = all.size() - 1;
    while (page >= 0 && all[page]->isDialog())
        --page;
    if (page < 1 || all[page]->uri().path() != path)
        return false;
    const QList<RouteEntry *> gone = all.mid(page);
    all.resize(page);
    setRoot(all);
    leaveAll(gone);
    notifyLocation();
    return true;
}

RouteEntry *AppRouter::openDialog(RoutePage page)
{
    // The dialog takes over the current location as its own. currentUri() skips dialogs, so there
    // is no change to announce.
    auto *entry = new RouteEntry(RouteEntry::Kind::dialog, nullptr, QString(), currentUri(), std::move(page), this);
    auto entries = _root->all();
    entries.append(entry);
    setRoot(entries);
    return entry;
}

void AppRouter::dismissDialog(QObject *object)
{
    // Null, an object that is not a dialog entry and a dialog already taken off are all ignored,
    // so a second dismissal does not call leave() again. The dialog need not be the top entry.
    auto *entry = qobject_cast<RouteEntry *>(object);
    if (!entry || !entry->isDialog())
        return;
    auto all = _root->all();
    if (!all.removeOne(entry))
        return;
    setRoot(all);
    entry->leave();
}

RouteEntry *AppRouter::currentEntry() const
{
    const auto &all = _root->all();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        RouteEntry *e = *it;
        if (e->isDialog())
            continue;
        if (e->isShell()) {
            PageStack *branch = e->shell()->currentBranch();
            return branch ? branch->top() : nullptr;
        }
        return e;
    }
    return nullptr;
}

// Differs from currentEntry() in that a dialog on top is the answer, not skipped. The shell's
// branch is looked into only when nothing lies over the shell.
RouteEntry *AppRouter::topEntry() const
{
    const auto &all = _root->all();
    if (all.isEmpty())
        return nullptr;
    if (all.size() == 1 && all.front()->isShell()) {
        PageStack *branch = all.front()->shell()->currentBranch();
        return branch ? branch->top() : nullptr;
    }
    return all.back();
}

// Looking at the bottom is enough, because goShell() is the only place that adds a shell and it
// makes the shell the sole root entry.
RouteEntry *AppRouter::shellEntry() const
{
    const auto &all = _root->all();
    return !all.isEmpty() && all.front()->isShell() ? all.front() : nullptr;
}

// "/" stands for an empty root stack, one with only dialogs, or a shell whose current branch has
// no page.
QUrl AppRouter::currentUri() const
{
    if (RouteEntry *e = currentEntry())
        return e->uri();
    return QUrl(QStringLiteral("/"));
}

void AppRouter::applyGo(const Resolved &resolved)
{
    if (resolved.match.shell && !resolved.failed) {
        goShell(resolved);
        return;
    }
    QList<RouteEntry *> removed;
    const QList<RouteEntry *> entries = diffChain(_root->all(), resolved, removed);
    setRoot(entries);
    leaveAll(removed);
    notifyLocation();
}

void AppRouter::goShell(const Resolved &resolved)
{
    RouteEntry *shellE = shellEntry();
    QList<RouteEntry *> removed;
    // The same shell is kept with the stacks of its other branches, and only what lies over it
    // goes. For another shell the whole root stack goes.
    if (shellE && shellE->shell()->node() == resolved.match.shell) {
        removed = _root->all().mid(1);
    } else {
        removed = _root->all();
        shellE = buildShell(resolved.match.shell);
    }
    // The branch is filled and selected before the shell enters the root stack, so a new shell
    // appears with its page already there.
    setBranchChain(shellE, resolved, removed);
    shellE->shell()->setCurrentIndex(resolved.match.branch);
    setRoot({shellE});
    leaveAll(removed);
    notifyLocation();
}

QList<RouteEntry *> AppRouter::setBranchChain(RouteEntry *shellE, const Resolved &resolved,
                                              QList<RouteEntry *> &removed)
{
    NavigationShell *shell = shellE->shell();
    PageStack *stack = shell->branch(resolved.match.branch);
    QList<RouteEntry *> entries = diffChain(stack->all(), resolved, removed);
    stack->setAll(entries);
    shell->markVisited(resolved.match.branch);
    return entries;
}

// Compares the current entries with the wanted ones from the bottom up and stops at the first
// difference. Going from "/home", "/home/unit/1" to "/home", "/home/unit/2" keeps one page, builds
// one and adds one to removed. The caller must set the returned list and then call leave() on the
// removed entries.
QList<RouteEntry *> AppRouter::diffChain(const QList<RouteEntry *> &current, const Resolved &resolved,
                                         QList<RouteEntry *> &removed)
{
    const bool error = resolved.failed || resolved.match.isEmpty();
    struct Want
    {
        const RouteNode *node;
        QString location;
    };
    std::vector<Want> wants;
    // The null node and normalized path are what buildErrorPage() gives its entry, so an error
    // page already shown for this path can be recognized.
    if (error) {
        wants.push_back({nullptr, RoutePath::normalizedPath(resolved.uri)});
    } else {
        for (const auto &step : resolved.match.chain)
            wants.push_back({step.node, step.location});
    }

    qsizetype keep = 0;
    while (keep < current.size() && keep < qsizetype(wants.size())
           && current[keep]->sameIdentity(wants[keep].node, wants[keep].location))
        ++keep;

    QList<RouteEntry *> out = current.mid(0, keep);
    const qsizetype last = qsizetype(wants.size()) - 1;
    // Kept pages are not rebuilt, but their locations are refreshed: the last takes the full URI
    // with its query, those below it only their own step.
    for (qsizetype i = 0; i < keep; ++i)
        out[i]->setUri(i == last ? resolved.uri : QUrl(wants[i].location));
    for (qsizetype i = keep; i <= last; ++i) {
        out.append(error ? buildErrorPage(resolved.uri)
                         : buildPage(resolved.match.chain[std::size_t(i)], resolved, i == last));
    }
    // Appends, because goShell() has already put root entries into the list.
    removed.append(current.mid(keep));
    return out;
}

RouteEntry *AppRouter::buildPage(const RouteMatch::Step &step, const Resolved &resolved, bool last)
{
    // A parent page's builder also sees the full URI and all path parameters, although its entry
    // is given only its own location.
    const RouteState state(resolved.uri, step.location, resolved.match.pathParameters);
    RoutePage page = step.node->builder()(state);
    return new RouteEntry(RouteEntry::Kind::page, step.node, step.location,
                          last ? resolved.uri : QUrl(step.location), std::move(page), this);
}

RouteEntry *AppRouter::buildErrorPage(const QUrl &uri)
{
    const QString location = RoutePath::normalizedPath(uri);
    const RouteState state(uri, location, {});
    return new RouteEntry(RouteEntry::Kind::page, nullptr, location, uri, _config.errorBuilder(state), this);
}

RouteEntry *AppRouter::buildShell(const RouteNode *node)
{
    // The shell comes first because the page builder needs it. Its callback leads back to
    // switchBranch(), so the shell does not change branches by itself.
    auto *shell = new NavigationShell(node, [this](NavigationShell *s, int index, bool initial) {
        switchBranch(s, index, initial);
    });
    RoutePage page = node->shellBuilder()(shell);
    auto *entry = new RouteEntry(RouteEntry::Kind::shell, node, QString(), QUrl(), std::move(page), this);
    entry->setShell(shell);
    return entry;
}

void AppRouter::switchBranch(NavigationShell *shell, int index, bool initialLocation)
{
    RouteEntry *shellE = shellEntry();
    // A request from a shell that is no longer at the bottom of the root stack is ignored.
    if (!shellE || shellE->shell() != shell)
        return;
    RouteEntry *top = shell->branch(index)->top();
    // Without a page to return to, or when the initial location is asked for, this is an ordinary
    // go, which fills the branch and marks it visited.
    if (initialLocation || !shell->isVisited(index) || !top) {
        go(QUrl(shell->node()->branchInitialLocation(index)));
        return;
    }
    // The branch keeps its stack; the guard still has its say.
    const Resolved resolved = resolve(top->uri());
    // The guard may answer differently than when the page was opened; its new answer then replaces
    // the switch.
    if (resolved.redirected || resolved.failed || resolved.match.shell != shell->node()) {
        applyGo(resolved);
        return;
    }
    // Whatever lies over the shell leaves as well, otherwise the chosen branch would stay covered.
    const QList<RouteEntry *> removed = _root->all().mid(1);
    setRoot({shellE});
    shell->setCurrentIndex(index);
    leaveAll(removed);
    notifyLocation();
}

void AppRouter::setRoot(QList<RouteEntry *> entries)
{
    _root->setAll(std::move(entries));
}

// Lists run from bottom to top, so walking backwards lets a page leave before the one beneath it.
void AppRouter::leaveAll(const QList<RouteEntry *> &entries)
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        (*it)->leave();
}

void AppRouter::notifyLocation()
{
    const QUrl now = currentUri();
    // _lastLocation starts as an empty URL, which differs from "/", so the first navigation is
    // announced even when it leads there.
    if (now == _lastLocation)
        return;
    _lastLocation = now;
    emit locationChanged();
}

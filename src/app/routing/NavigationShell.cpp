/*
 * Keeps one PageStack per branch of a shell route, plus the current index and a visited flag for
 * each. A switch asked for by the screen goes out through the callback given at construction; the
 * state here changes only when setCurrentIndex, markVisited or takeBranch is called.
 */
#include "app/routing/NavigationShell.h"

#include "app/routing/PageStack.h"
#include "app/routing/RouteNode.h"

NavigationShell::NavigationShell(const RouteNode *node, BranchSwitch switchBranch, QObject *parent)
    : QObject(parent), _node(node), _switchBranch(std::move(switchBranch))
{
    const int count = int(node->branches().size());
    for (int i = 0; i < count; ++i)
        _branches.push_back(new PageStack(this));
    // Must stay as long as _branches, because both are indexed by branch number.
    _visited.assign(count, false);
}

QVariantList NavigationShell::visitedBranches() const
{
    QVariantList out;
    for (bool v : _visited)
        out.append(v);
    return out;
}

bool NavigationShell::isVisited(int index) const
{
    return index >= 0 && index < int(_visited.size()) && _visited[index];
}

PageStack *NavigationShell::branch(int index) const
{
    if (index < 0 || index >= int(_branches.size()))
        return nullptr;
    return _branches[index];
}

QList<RouteEntry *> NavigationShell::takeBranch(int index)
{
    PageStack *stack = branch(index);
    if (!stack)
        return {};
    // A copy, since all() returns a reference to the list that the next line empties.
    QList<RouteEntry *> entries = stack->all();
    stack->setAll({});
    return entries;
}

void NavigationShell::goBranch(int index, bool initialLocation)
{
    if (index < 0 || index >= branchCount() || !_switchBranch)
        return;
    _switchBranch(this, index, initialLocation);
}

// The index starts at 0, so a first switch to branch 0 emits nothing here; markVisited announces
// that one.
void NavigationShell::setCurrentIndex(int index)
{
    if (index == _currentIndex)
        return;
    _currentIndex = index;
    emit currentIndexChanged();
}

void NavigationShell::markVisited(int index)
{
    if (index < 0 || index >= int(_visited.size()) || _visited[index])
        return;
    _visited[index] = true;
    emit visitedBranchesChanged();
}

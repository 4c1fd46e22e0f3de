#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <vector>

class PageStack;
class RouteEntry;
class RouteNode;

// The router's side of a shell route, handed to the shell's screen: the
// current branch, one stack per branch (built on the branch's first visit and
// kept while the shell is shown), and the switch between branches.
class NavigationShell : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")
    Q_MOC_INCLUDE("app/routing/PageStack.h")
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int branchCount READ branchCount CONSTANT)
    Q_PROPERTY(QVariantList visitedBranches READ visitedBranches NOTIFY visitedBranchesChanged)
public:
    using BranchSwitch = std::function<void(NavigationShell *, int index, bool initialLocation)>;

    NavigationShell(const RouteNode *node, BranchSwitch switchBranch, QObject *parent = nullptr);

    const RouteNode *node() const { return _node; }
    int currentIndex() const { return _currentIndex; }
    int branchCount() const { return int(_branches.size()); }
    QVariantList visitedBranches() const;
    bool isVisited(int index) const;

    PageStack *branch(int index) const;
    Q_INVOKABLE PageStack *branchStack(int index) const { return branch(index); }
    PageStack *currentBranch() const { return branch(_currentIndex); }
    // Empties the branch of that index; its entries, bottom first.
    QList<RouteEntry *> takeBranch(int index);

    // Shows the branch of that index with the stack it had; with
    // `initialLocation` (or on its first visit) the branch goes to its first
    // location instead.
    Q_INVOKABLE void goBranch(int index, bool initialLocation = false);

    // Router side.
    void setCurrentIndex(int index);
    void markVisited(int index);

signals:
    void currentIndexChanged();
    void visitedBranchesChanged();

private:
    const RouteNode *_node;
    BranchSwitch _switchBranch;
    int _currentIndex = 0;
    std::vector<PageStack *> _branches;
    std::vector<bool> _visited;
};

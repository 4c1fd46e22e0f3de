/*
 * Drives an AppRouter through go, push, pop, dialogs and shell branches, and checks how often each
 * page's view model is created, disposed and destroyed. The builders from config() make a
 * CountingVM for a page, and that object reports the steps of its life to the test's Ledger under
 * the page's location. Destruction can wait for a posted deferred delete, so the tests call
 * flushDeletes() before they read the destroyed counts. The Ledger is declared ahead of the
 * router, because the view models hold a reference to it until they die.
 */
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationShell.h"
#include "app/routing/PageStack.h"
#include "app/routing/RouteEntry.h"
#include "screens/notfound/PageNotFoundScreen.h"
#include "support/QtPrinters.h"
#include "support/RouterProbe.h"

#include <QCoreApplication>
#include <QMap>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// How often each view model was disposed and destroyed, by page location.
struct Ledger
{
    QMap<QString, int> created, disposed, destroyed;
};

class CountingVM : public QObject
{
public:
    CountingVM(Ledger &ledger, QString name) : _ledger(ledger), _name(std::move(name)) { ++_ledger.created[_name]; }
    ~CountingVM() override { ++_ledger.destroyed[_name]; }
    // The counts before the increment must match, so a second dispose of one object fails:
    // disposed is 1 while destroyed is still 0. Of two objects that share a name, the first must
    // be destroyed before the second is disposed.
    void dispose()
    {
        // Disposed before it is destroyed, never after.
        EXPECT_EQ(_ledger.destroyed.value(_name), _ledger.disposed.value(_name));
        ++_ledger.disposed[_name];
    }

private:
    Ledger &_ledger;
    QString _name;
};

RouteNode::PageBuilder counted(Ledger &ledger)
{
    // The location is the ledger key, so /b/1 and /b/2 are counted apart although one route builds
    // both.
    return [&ledger](const RouteState &s) {
        return RoutePage::withViewModel(s.matchedLocation(), QUrl(), std::make_unique<CountingVM>(ledger, s.matchedLocation()));
    };
}

AppRouter::Config config(Ledger &ledger)
{
    AppRouter::Config c;
    c.routes.push_back(RouteNode::page(QStringLiteral("/a"), counted(ledger)));
    c.routes.push_back(RouteNode::page(QStringLiteral("/b/:id"), counted(ledger)));
    std::vector<RouteNode> s1, s2;
    s1.push_back(RouteNode::page(QStringLiteral("/s1"), counted(ledger)));
    std::vector<RouteNode> children;
    // A child path is appended to its parent's, so this page answers to /s2/x/1, and /s2 is built
    // along with it.
    children.push_back(RouteNode::page(QStringLiteral("/x/:id"), counted(ledger)));
    s2.push_back(RouteNode::page(QStringLiteral("/s2"), counted(ledger), std::move(children)));
    c.routes.push_back(RouteNode::shell(
        QStringLiteral("s"),
        [&ledger](NavigationShell *) {
            return RoutePage::withViewModel(QStringLiteral("shell"), QUrl(),
                                            std::make_unique<CountingVM>(ledger, QStringLiteral("shell")));
        },
        {std::move(s1), std::move(s2)}));
    c.errorBuilder = [](const RouteState &) { return PageNotFoundScreen::page(); };
    return c;
}

void flushDeletes()
{
    // No event loop runs here, so a deleteLater() would otherwise stay pending; the null receiver
    // means that the deletes of every object are delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(RouteLifetime, EveryViewModelIsDisposedOnceWhateverEndsIt)
{
    Ledger ledger;
    {
        AppRouter router(config(ledger));
        router.go(QUrl(QStringLiteral("/a")));
        router.push(QUrl(QStringLiteral("/b/1")));
        router.pop();                                  // popped
        router.push(QUrl(QStringLiteral("/b/2")));
        router.go(QUrl(QStringLiteral("/b/3")));       // replaced by a go (and /a with it)
        router.go(QUrl(QStringLiteral("/b/3?q=1")));   // same page: kept
        router.go(QUrl(QStringLiteral("/s2/x/1")));    // into the shell
        router.go(QUrl(QStringLiteral("/s2/x/2")));    // another id: a new page
        // The first visit builds /s1. Going back to branch 1 finds /s2 and /s2/x/2 still there; a
        // rebuilt copy would raise their counts to 2.
        router.shellEntry()->shell()->goBranch(0);
        router.shellEntry()->shell()->goBranch(1);
        router.push(QUrl(QStringLiteral("/s2/x/3")));  // pushed in the branch
        router.openDialog(RoutePage::withViewModel(QStringLiteral("dialog"), QUrl(),
                                                   std::make_unique<CountingVM>(ledger, QStringLiteral("dialog"))));
        router.pop();                                  // the dialog
        router.openDialog(RoutePage::withViewModel(QStringLiteral("dialog2"), QUrl(),
                                                   std::make_unique<CountingVM>(ledger, QStringLiteral("dialog2"))));
        router.go(QUrl(QStringLiteral("/a")));         // leaves the shell with both branches and the dialog
        // Needed before the router goes as well: dispose() of the second /a expects the first to
        // be destroyed already.
        flushDeletes();

        const QMap<QString, int> once{{"/a", 1},   {"/b/1", 1}, {"/b/2", 1},  {"/b/3", 1},     {"/s2", 1},
                                      {"/s2/x/1", 1}, {"/s2/x/2", 1}, {"/s1", 1}, {"/s2/x/3", 1}, {"shell", 1},
                                      {"dialog", 1}, {"dialog2", 1}};
        EXPECT_EQ(ledger.disposed, once);
        EXPECT_EQ(ledger.destroyed, once);
        // The second /a is alive until the router goes.
        EXPECT_EQ(ledger.created.value(QStringLiteral("/a")), 2);
    }
    flushDeletes();
    EXPECT_EQ(ledger.disposed.value(QStringLiteral("/a")), 2);
    EXPECT_EQ(ledger.destroyed.value(QStringLiteral("/a")), 2);
    EXPECT_EQ(ledger.created, ledger.destroyed);
}

// A screen still showing a page that left keeps the (disposed) view model alive.
TEST(RouteLifetime, AViewHoldsItsEntryUntilReleased)
{
    Ledger ledger;
    AppRouter router(config(ledger));
    router.go(QUrl(QStringLiteral("/a")));
    router.push(QUrl(QStringLiteral("/b/1")));
    // A QPointer turns null when the entry is deleted, which lets the test see whether it is still
    // alive.
    QPointer<RouteEntry> shown = router.currentEntry();
    shown->attachView();
    router.pop();
    flushDeletes();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(ledger.disposed.value(QStringLiteral("/b/1")), 1);
    EXPECT_EQ(ledger.destroyed.value(QStringLiteral("/b/1")), 0);
    // Releasing the view's hold lets the popped entry go; the flush then delivers its deletion.
    shown->detachView();
    flushDeletes();
    EXPECT_TRUE(shown.isNull());
    EXPECT_EQ(ledger.destroyed.value(QStringLiteral("/b/1")), 1);
}

TEST(RouteLifetime, BranchesAreBuiltOnFirstVisit)
{
    Ledger ledger;
    AppRouter router(config(ledger));
    router.go(QUrl(QStringLiteral("/s1")));
    EXPECT_EQ(ledger.created.value(QStringLiteral("/s1")), 1);
    EXPECT_EQ(ledger.created.value(QStringLiteral("/s2")), 0);
    NavigationShell *shell = router.shellEntry()->shell();
    // One flag for each branch, by index: /s1 was opened, /s2 was not.
    EXPECT_EQ(shell->visitedBranches(), (QVariantList{true, false}));
    shell->goBranch(1);
    EXPECT_EQ(ledger.created.value(QStringLiteral("/s2")), 1);
    shell->goBranch(0);
    shell->goBranch(1);
    EXPECT_EQ(ledger.created.value(QStringLiteral("/s2")), 1);
    EXPECT_EQ(ledger.created.value(QStringLiteral("shell")), 1);
}

} // namespace

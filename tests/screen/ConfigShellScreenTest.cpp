/*
 * Drives the whole program window in its configuration area and checks how the navigation shell
 * answers to window shape, mouse, keyboard and a change of area. SetUp goes from the home
 * dashboard to the profile page, so a test starts with the shell in place. Most tests then resize
 * to pick the inline rail or the drawer, act on items found by object name, and poll with waitFor,
 * because routes, pages and the drawer settle over several turns of the event loop.
 */
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "support/ScopedNavigation.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QPointer>
#include <QQmlContext>
#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitFor;

namespace {

// Depth-first search that returns the first match, hidden items included, so callers check
// visibility themselves. It follows childItems, the visual tree, which can differ from the QObject
// ownership that findChild follows. A null start gives null, which lets menuShown pass in a page
// that is not shown.
QQuickItem *findVisual(QQuickItem *item, const QString &objectName)
{
    if (!item)
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    const auto children = item->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findVisual(child, objectName))
            return found;
    }
    return nullptr;
}

// isVisible already takes hidden ancestors into account, while opacity is the item's own value
// only. The width test rejects an item that is visible but not laid out yet.
bool isShown(const QQuickItem *item)
{
    return item && item->isVisible() && item->opacity() > 0 && item->width() > 0;
}

class ConfigShellScreen : public ::testing::Test
{
protected:
    // Declared before screen, so it outlives the window and its pages when the members are
    // destroyed.
    testsupport::ScopedNavigation navigation;
    testsupport::ScreenTester screen;

    void SetUp() override
    {
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
        // Lets the start-up route settle first, so the move to the profile begins from a known
        // page.
        ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("HomeDashboardView")); }));
        navigation.mgr().goToUserProfile(true);
        ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("UserProfileView")); }));
        ASSERT_NE(shell(), nullptr);
    }
    void TearDown() override { EXPECT_EQ(screen.errors().toStdString(), ""); }

    // Looked up afresh on each call, because switching areas removes the shell and a kept pointer
    // would dangle.
    QQuickItem *shell() const { return screen.findItem(QStringLiteral("ConfigNavigationShell")); }
    bool shown(const QString &objectName) const { return isShown(screen.findItem(objectName)); }
    // The page of that screen, when it is the one shown.
    QQuickItem *shownPage(const QString &screenName) const
    {
        QQuickItem *page = screen.findItem(screenName);
        return isShown(page) ? page : nullptr;
    }
    // The menu button of a page (every branch's page has its own).
    bool menuShown(const QString &screenName) const
    {
        // Searches inside the given page only, so another branch's button with the same name
        // cannot answer for it.
        return isShown(findVisual(shownPage(screenName), QStringLiteral("menuButton")));
    }
    // Uses find, not findItem, because a Qt Quick drawer is a popup and a popup is a QObject, not
    // an item.
    QObject *drawer() const { return screen.find(QStringLiteral("configDrawer")); }
    // Not the opposite of drawerClosed: opened turns true only when the opening transition has
    // ended, and visible stays true until the closing one has. Both are false while the drawer
    // slides, or when there is no drawer, so tests wait for the one they need.
    bool drawerOpen() const { return drawer() && drawer()->property("opened").toBool(); }
    bool drawerClosed() const { return drawer() && !drawer()->property("visible").toBool(); }
    QString location() const { return navigation.router().location(); }

    void resize(int w, int h)
    {
        screen.window()->resize(w, h);
        // The shell follows the window through layout, so checks made before it has the new size
        // would see the old arrangement.
        ASSERT_TRUE(waitFor([&] { return shell() && int(shell()->width()) == w && int(shell()->height()) == h; }));
    }
};

// railInline means the rail stands beside the page and the page has no menu button; otherwise the
// rail is inside the drawer, reached by that button.
struct LayoutCase
{
    int width;
    int height;
    bool railInline;
    bool extended;
};

TEST_F(ConfigShellScreen, TheWindowShapeChoosesRailOrDrawer)
{
    // The rows run one after another in the same window: a collapsed rail at 1000x700, an extended
    // one at 1300x800, then two drawer shapes.
    const LayoutCase cases[] = {
        {1000, 700, true, false}, {1300, 800, true, true}, {700, 900, false, true}, {599, 800, false, true}};
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        resize(c.width, c.height);
        EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("sideRail")) == c.railInline; }));
        EXPECT_EQ(menuShown(QStringLiteral("UserProfileView")), !c.railInline);
        // The view model's flag has to agree with the button that is really on the page.
        EXPECT_EQ(shell()->property("vm").value<QObject *>()->property("showMenuButton").toBool(), !c.railInline);
        if (c.railInline) {
            EXPECT_EQ(screen.findItem(QStringLiteral("sideRail"))->property("extended").toBool(), c.extended);
            // Destination 7 is the profile's own entry, the page SetUp left open.
            EXPECT_TRUE(shown(QStringLiteral("configDestination7")));
            continue;
        }
        // The drawer holds the rail, extended, and the menu button opens it.
        EXPECT_FALSE(drawerOpen());
        ASSERT_TRUE(screen.click(QStringLiteral("menuButton")));
        ASSERT_TRUE(waitFor([&] { return drawerOpen(); }));
        ASSERT_TRUE(shown(QStringLiteral("sideRail")));
        EXPECT_TRUE(screen.findItem(QStringLiteral("sideRail"))->property("extended").toBool());
        for (int i = 0; i < 8; ++i)
            EXPECT_TRUE(shown(QStringLiteral("configDestination%1").arg(i))) << i;
        // Tapping the shown destination closes the drawer and stays.
        ASSERT_TRUE(screen.click(QStringLiteral("configDestination7")));
        // Waiting for the fully closed state also lets the next row begin with no drawer in the
        // way.
        EXPECT_TRUE(waitFor([&] { return drawerClosed(); }));
        EXPECT_EQ(location(), QStringLiteral("/config/profile"));
    }
}

// From the keyboard: Enter on a drawer's destination opens it, as a click
// does, and a screen reader hears which destination is the current one.
TEST_F(ConfigShellScreen, EnterOnADrawersDestinationOpensItAndItIsTheCurrentOne)
{
    // A shape that gives the drawer, as in the layout cases above.
    resize(700, 900);
    ASSERT_TRUE(screen.click(QStringLiteral("menuButton")));
    ASSERT_TRUE(waitFor([&] { return drawerOpen(); }));
    QQuickItem *destination = screen.findItem(QStringLiteral("configDestination3"));
    ASSERT_NE(destination, nullptr);
    // Puts the focus straight on the entry but with the reason Tab would give, so the test does
    // not depend on the tab order.
    destination->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(screen.window(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return drawerClosed(); }));
    EXPECT_TRUE(waitFor([&] { return location() == QStringLiteral("/config/notificationsettings"); }));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(destination);
    ASSERT_NE(accessible, nullptr);
    // The checked state means something to a screen reader only when the item is also reported as
    // checkable.
    EXPECT_TRUE(accessible->state().checkable);
    EXPECT_TRUE(accessible->state().checked);
}

TEST_F(ConfigShellScreen, ChoosingFromTheDrawerClosesItAndShowsThatBranch)
{
    resize(700, 900);
    ASSERT_TRUE(screen.click(QStringLiteral("menuButton")));
    ASSERT_TRUE(waitFor([&] { return drawerOpen(); }));
    ASSERT_TRUE(screen.click(QStringLiteral("configDestination3")));
    EXPECT_TRUE(waitFor([&] { return drawerClosed(); }));
    EXPECT_TRUE(waitFor([&] { return location() == QStringLiteral("/config/notificationsettings"); }));
    // The location can change before the new branch's page is laid out, so the page has its own
    // wait.
    ASSERT_TRUE(waitFor([&] { return shownPage(QStringLiteral("LocationSelectConfigView")) != nullptr; }));
    QQuickItem *page = shownPage(QStringLiteral("LocationSelectConfigView"));
    EXPECT_EQ(findVisual(page, QStringLiteral("appBarTitle"))->property("text").toString(),
              QStringLiteral("Location Notification Settings"));

    // That screen's own menu button opens the same drawer.
    QQuickItem *menu = findVisual(page, QStringLiteral("menuButton"));
    ASSERT_TRUE(isShown(menu));
    // Clicks the centre of this very item in scene coordinates, as the name menuButton is shared
    // by the pages of several branches.
    QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier,
                      menu->mapToScene(QPointF(menu->width() / 2, menu->height() / 2)).toPoint());
    EXPECT_TRUE(waitFor([&] { return drawerOpen(); }));
}

// The branch remembers /config/sounds/5 while reports is shown, and the first click on destination
// 5 brings that back. Only a second click, with the branch already shown, resets it to
// /config/sounds.
TEST_F(ConfigShellScreen, ReselectingADestinationReturnsItsBranchToItsFirstLocation)
{
    resize(1000, 700);
    navigation.mgr().goToPath(QStringLiteral("/config/sounds/5"));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("SoundViewerView")); }));
    // Another destination and back: the branch as it was left.
    ASSERT_TRUE(screen.click(QStringLiteral("configDestination6")));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/config/reports"); }));
    ASSERT_TRUE(screen.click(QStringLiteral("configDestination5")));
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/config/sounds/5"); }));
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("SoundViewerView")); }));
    // The shown destination again: its first location.
    ASSERT_TRUE(screen.click(QStringLiteral("configDestination5")));
    EXPECT_TRUE(waitFor([&] { return location() == QStringLiteral("/config/sounds"); }));
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("AllSoundsConfigView")); }));
    // Asks for the viewer to be gone from the tree, not merely hidden beneath the list.
    EXPECT_TRUE(waitFor([&] { return screen.find(QStringLiteral("SoundViewerView")) == nullptr; }));
}

TEST_F(ConfigShellScreen, ResizingAcrossTheRuleKeepsThePage)
{
    resize(1000, 700);
    // A QPointer turns null if the page is destroyed, so a rebuilt page fails the comparison below
    // even if it landed at the same address.
    QPointer<QQuickItem> page = shownPage(QStringLiteral("UserProfileView"));
    ASSERT_FALSE(page.isNull());
    const QObject *vm = page->property("vm").value<QObject *>();
    ASSERT_FALSE(menuShown(QStringLiteral("UserProfileView")));

    // From the rail at 1000x700, each step crosses to the other arrangement: drawer, rail, drawer,
    // extended rail.
    const LayoutCase steps[] = {{700, 900, false, true}, {1000, 700, true, false}, {800, 1000, false, true},
                                {1300, 800, true, true}};
    for (const LayoutCase &s : steps) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        resize(s.width, s.height);
        EXPECT_TRUE(waitFor([&] { return menuShown(QStringLiteral("UserProfileView")) == !s.railInline; }));
        EXPECT_EQ(shownPage(QStringLiteral("UserProfileView")), page.data());
        // The same view model as well, so the page's state is not rebuilt by a resize.
        EXPECT_EQ(page->property("vm").value<QObject *>(), vm);
    }
}

TEST_F(ConfigShellScreen, SwitchingAreasLandsOnTheOtherProfile)
{
    ASSERT_TRUE(screen.click(QStringLiteral("switchAreaButton")));
    // The shell's disappearance marks the end of the switch; the location is read only after it.
    ASSERT_TRUE(waitFor([&] { return shell() == nullptr; }));
    EXPECT_EQ(location(), QStringLiteral("/userprofile"));
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("MainAuthenticatedAppShell")); }));
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("UserProfileView")); }));
    // The main area has to mark the profile as its current entry, not home, where the window
    // started.
    EXPECT_TRUE(screen.find(QStringLiteral("profile"))->property("selected").toBool());
    EXPECT_FALSE(screen.find(QStringLiteral("home"))->property("selected").toBool());
    EXPECT_EQ(screen.find(QStringLiteral("switchAreaButton"))->property("text").toString(),
              QStringLiteral("Switch to Configuration"));

    // A button of the same name exists in both areas and its text names the other one, so this
    // second click makes the way back.
    ASSERT_TRUE(screen.click(QStringLiteral("switchAreaButton")));
    ASSERT_TRUE(waitFor([&] { return screen.find(QStringLiteral("MainAuthenticatedAppShell")) == nullptr; }));
    EXPECT_EQ(location(), QStringLiteral("/config/profile"));
    EXPECT_TRUE(waitFor([&] { return isShown(shell()) && shown(QStringLiteral("UserProfileView")); }));
    EXPECT_EQ(screen.find(QStringLiteral("switchAreaButton"))->property("text").toString(),
              QStringLiteral("Switch to Main App"));
}

// The collapsed rail shows icons only; hovering one names it. The extended
// rail has the names beside the icons and no tooltips.
TEST_F(ConfigShellScreen, TheCollapsedRailNamesItsIconsOnHover)
{
    // Window width, and whether hovering should bring up a tooltip at that width.
    const std::pair<int, bool> cases[] = {{1000, true}, {1300, false}};
    for (const auto &[width, tooltip] : cases) {
        SCOPED_TRACE(width);
        resize(width, 700);
        ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("configDestination2")); }));
        QQuickItem *destination = screen.findItem(QStringLiteral("configDestination2"));
        QTest::mouseMove(screen.window(),
                         destination->mapToScene(QPointF(destination->width() / 2, destination->height() / 2)).toPoint());
        ASSERT_TRUE(waitFor([&] { return destination->property("hovered").toBool(); }));
        // The tooltip itself, shown after its delay beside the icon.
        QObject *tip = destination->findChild<QObject *>(QStringLiteral("railToolTip"));
        ASSERT_NE(tip, nullptr);
        if (tooltip) {
            EXPECT_TRUE(waitFor([&] { return tip->property("visible").toBool(); }));
            // An x at or past the destination's width puts the tip beside the icon instead of over
            // it.
            EXPECT_GE(tip->property("x").toReal(), destination->width());
        } else {
            // An absence cannot be polled for, so a fixed pause gives a delayed tooltip the time
            // to appear before the check.
            QTest::qWait(700);
            EXPECT_FALSE(tip->property("visible").toBool());
        }
        // The text is expected at both widths, even where the tip stays hidden.
        EXPECT_EQ(tip->property("text").toString(), QStringLiteral("Notification Profiles"));
        // Moves the pointer off the rail to near the bottom right corner, (990, 690) in the first
        // round, so that the next round starts without a hover.
        QTest::mouseMove(screen.window(), QPoint(width - 10, 690));
        EXPECT_TRUE(waitFor([&] { return !tip->property("visible").toBool(); }));
    }
}

} // namespace

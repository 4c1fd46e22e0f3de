/*
 * Loads QML pages in a real window, feeds them from the fake back end and broker held in world,
 * and checks what they show, focus, speak and request. SetUp starts the world with the small
 * topology; a test then changes world before it creates the view model or asks for a refresh,
 * because the pages get their data by requests. From there a test waits with waitFor until the
 * page shows its rows, acts by click, key or broker message, and compares items and request
 * counts. The page is unloaded before its view model is disposed, since the QML holds a plain
 * pointer to that object. TearDown fails a test whose page reported errors.
 */
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "repositories/UserSubscriptionsRepo.h"
#include "screens/homedashboard/HomeDashboardVM.h"
#include "screens/homedashboard/LocationDashboardItemVM.h"
#include "screens/mytopology/MyTopologyListVM.h"
#include "screens/roomdetails/RoomDetailsVM.h"
#include "screens/roomdetails/RoomPatientDetailsVM.h"
#include "support/HeldRepo.h"
#include "support/LocationWorld.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

using testsupport::LocationWorld;
using testsupport::waitFor;

// The location screens in a window, each with its real view model, against
// the fake back end and a real broker.
class LocationScreensScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The topology is chosen before start(), so whatever the start loads already sees it.
        // Tests that need another one replace it later, before they create their view model.
        world.useSmallTopology();
        // A failed start is a fatal failure: Google Test then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(world.start()) << world.errorText().toStdString();
    }
    void TearDown() override
    {
        // This is an EXPECT and not an ASSERT, so the unload below still runs when the page had
        // errors. That unload matters for a test that a failed ASSERT ended early, before it
        // reached its own.
        EXPECT_EQ(screen.errors(), QString());
        screen.unload();
    }

    // Hands the view model to the page as its "vm" property. VM must derive from QObject or the
    // conversion does not compile. Ownership stays with the test, which keeps the object alive
    // until the page is unloaded. The notifications page takes a location id instead and is loaded
    // straight through screen.load.
    template <typename VM>
    bool load(const char *path, VM *vm)
    {
        const bool ok = screen.load(QString::fromLatin1(path), {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm)}});
        if (ok)
            screen.window()->resize(800, 700);
        return ok;
    }
    // Some keys are on two items of which one shows at a time (the Add
    // button of the bar and of the empty list).
    QQuickItem *shownItem(const QString &name) const
    {
        // Searches depth first and returns the first match in child order. It is a std::function
        // because a lambda cannot call itself by name.
        std::function<QQuickItem *(QQuickItem *)> walk = [&](QQuickItem *item) -> QQuickItem * {
            // A hidden item hides its children too, so the whole branch can be skipped. This is
            // what picks the right one of two items that share a key.
            if (!item->isVisible())
                return nullptr;
            // An item of zero width counts as not shown although its visible flag is set. The
            // search then goes on into its children.
            if (item->objectName() == name && item->width() > 0)
                return item;
            for (QQuickItem *child : item->childItems()) {
                if (QQuickItem *found = walk(child))
                    return found;
            }
            return nullptr;
        };
        return walk(screen.window()->contentItem());
    }
    bool shown(const QString &name) const { return shownItem(name) != nullptr; }
    // A missing item counts as not enabled, and visibility is not looked at. Expecting false
    // therefore also passes when the item is gone, so tests check with shown() where that
    // difference matters.
    bool enabled(const QString &name) const
    {
        QQuickItem *item = screen.findItem(name);
        return item && item->isEnabled();
    }
    // Rows grow in over 150 ms; a click lands where the row will be.
    void settle() { QTest::qWait(300); }
    // The item must be on the page already, as the result of find is used directly.
    QString textOf(const QString &name) const { return screen.find(name)->property("text").toString(); }

    // Replaces the subscriptions on the fake server with the nurse role in the given rooms.
    // Nothing is told to a session that is already running, so a test has to trigger a load
    // afterwards, for example with onRefreshAssignments().
    void subscribeTo(const QStringList &rooms)
    {
        world.subscriptions.clear();
        for (const QString &room : rooms)
            world.subscriptions.append({room, QStringLiteral("u1-nurse"), true});
    }

    // Members are destroyed in reverse order, so the window goes before the back end and broker
    // that its page talks to. Keep world declared first.
    LocationWorld world;
    testsupport::ScreenTester screen;
};

TEST_F(LocationScreensScreen, DashboardBadgesFollowTheCountsAndTheBarButtonsCarryTheirKeys)
{
    // The ids repeat between the locations: n0 to n98 are in both r2 and r3, and n1 to n3 are in
    // u1 as well. The expected counts hold only if notifications are counted for each location
    // apart.
    auto item = [](int i, int state) {
        return LocationWorld::listItem(QStringLiteral("n%1").arg(i), QString(), state);
    };
    world.notifications[QStringLiteral("r1")] = {};
    // 99 and 100 are the two sides of the badge's limit: r2 must still show its number, while r3
    // must switch to badgeMany.
    for (int i = 0; i < 99; ++i)
        world.notifications[QStringLiteral("r2")].append(item(i, 0));
    for (int i = 0; i < 100; ++i)
        world.notifications[QStringLiteral("r3")].append(item(i, 0));
    world.notifications[QStringLiteral("u1")] = {item(1, 1), item(2, 3), item(3, 1)};
    world.patients = {LocationWorld::patient(QStringLiteral("p1"), QStringLiteral("r1"), QStringLiteral("Ana"),
                                             QStringLiteral("Ruiz"))};
    subscribeTo({QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3")});
    // Appended after subscribeTo, which clears the list. The unit has another role and a false
    // third field, where the rooms have true.
    world.subscriptions.append({QStringLiteral("u1"), QStringLiteral("u1-charge"), false});
    auto vm = std::make_unique<HomeDashboardVM>();
    // The session loaded the subscriptions before the test set them.
    vm->onRefreshAssignments();
    ASSERT_TRUE(load("screens/homedashboard/HomeDashboardView.qml", vm.get())) << screen.errors().toStdString();
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("locationRow_r3")); }));
    // The row appears before its notifications are counted, so the wait is on the count in the
    // row's own view model. Checking the badges as soon as the row shows would be a race.
    ASSERT_TRUE(waitFor([&] {
        QObject *row = screen.find(QStringLiteral("locationRow_r3"));
        QObject *rvm = row ? row->property("vm").value<QObject *>() : nullptr;
        return rvm && rvm->property("activeCount").toInt() == 100;
    }));
    QQuickItem *list = screen.findItem(QStringLiteral("locationList"));
    // The badge names are the same in each row, so the search has to start at the row. A search
    // from the page could return the badge of another location.
    auto inRow = [&](const char *row, const char *name) -> QQuickItem * {
        QQuickItem *r = screen.findItem(QString::fromLatin1(row));
        return r ? r->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
    };
    // An item that does not exist in the row counts as not visible, so the checks for a hidden
    // badge accept both one that is hidden and one that was not created.
    auto visibleIn = [&](const char *row, const char *name) {
        QQuickItem *i = inRow(row, name);
        if (!i)
            return false;
        for (QQuickItem *p = i; p && p != list; p = p->parentItem())
            if (!p->isVisible())
                return false;
        return true;
    };
    ASSERT_TRUE(waitFor([&] { return visibleIn("locationRow_r2", "badgeCount"); }));
    EXPECT_EQ(inRow("locationRow_r2", "badgeCount")->property("text").toString(), QStringLiteral("99"));
    // A screen reader hears the room, its patient and the count.
    const auto spoken = [&](const char *row) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(screen.findItem(QString::fromLatin1(row)));
        return face ? face->text(QAccessible::Name) : QString();
    };
    EXPECT_EQ(spoken("locationRow_r2"), QStringLiteral("Room 2, 99 active notifications"));
    // The patient is waited for, since the name can reach the row after the count has. Until then
    // the row may speak the room without Ana.
    EXPECT_TRUE(waitFor([&] { return spoken("locationRow_r1").startsWith(QStringLiteral("Room 1, "))
                                 && spoken("locationRow_r1").contains(QStringLiteral("Ana")); }))
        << spoken("locationRow_r1").toStdString();
    EXPECT_FALSE(visibleIn("locationRow_r2", "badgeMany"));
    EXPECT_TRUE(visibleIn("locationRow_r3", "badgeMany"));
    EXPECT_FALSE(visibleIn("locationRow_r3", "badgeCount"));
    // None: neither a number nor the check mark.
    EXPECT_FALSE(visibleIn("locationRow_r1", "badgeBell"));
    EXPECT_FALSE(visibleIn("locationRow_r1", "badgeAllHandled"));
    EXPECT_TRUE(visibleIn("locationRow_u1", "badgeAllHandled"));
    // The unit's three notifications have states 1, 3 and 1, none of them 0. They are still
    // counted, so the number 3 stands beside the check mark instead of being replaced by it.
    EXPECT_EQ(inRow("locationRow_u1", "badgeCount")->property("text").toString(), QStringLiteral("3"));
    EXPECT_FALSE(visibleIn("locationRow_r2", "badgeAllHandled"));
    ASSERT_TRUE(waitFor([&] { return visibleIn("locationRow_r1", "patientName"); }));
    EXPECT_EQ(inRow("locationRow_r1", "patientName")->property("text").toString(), QStringLiteral("Ana Ruiz"));

    // Clear is busy and disabled while its request runs.
    ASSERT_TRUE(shown(QStringLiteral("modifyAssignmentsButton")));
    // Holding the answer back keeps the request running while the next lines look at the button.
    // With an immediate answer the disabled state could be over before it is checked.
    world.delays["PATCH /subscriptions/clear"] = {400};
    settle();
    ASSERT_TRUE(screen.click(QStringLiteral("clearAllAssignmentsButton")));
    EXPECT_FALSE(enabled(QStringLiteral("clearAllAssignmentsButton")));
    // The click is refused because the button is disabled. The single clear request counted below
    // confirms that the second press sent nothing.
    EXPECT_FALSE(screen.click(QStringLiteral("clearAllAssignmentsButton")));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("noAssignments")); }));
    EXPECT_EQ(world.count("PATCH", "/subscriptions/clear"), 1);
    EXPECT_TRUE(shown(QStringLiteral("modifyAssignmentsButton")));
    screen.unload();
    vm->dispose();
}

TEST_F(LocationScreensScreen, TheBarIsPinnedByTheWindowAndARenamedRowOpensWithItsNewName)
{
    subscribeTo({QStringLiteral("r1")});
    auto vm = std::make_unique<HomeDashboardVM>();
    vm->onRefreshAssignments();
    ASSERT_TRUE(load("screens/homedashboard/HomeDashboardView.qml", vm.get())) << screen.errors().toStdString();
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("locationRow_r1")); }));
    auto *page = qobject_cast<QQuickItem *>(screen.root());
    QObject *list = screen.find(QStringLiteral("locationList"));
    // ListView.OverlayHeader and ListView.PullBackHeader.
    constexpr int pinned = 1, pullBack = 2;
    // A page smaller or larger than its window: the window decides.
    screen.window()->resize(800, 700);
    // First a page of 500 in a window of 700, then a page of 700 in a window of 500. Going by the
    // window gives pinned and then pullBack; a rule that went by the page's own height would give
    // the two the other way round.
    page->setSize(QSizeF(800, 500));
    EXPECT_TRUE(waitFor([&] { return list->property("headerPositioning").toInt() == pinned; }));
    screen.window()->resize(800, 500);
    page->setSize(QSizeF(800, 700));
    EXPECT_TRUE(waitFor([&] { return list->property("headerPositioning").toInt() == pullBack; }));

    world.topology.rooms[0].name = "Room One";
    vm->onRefreshAssignments();
    // The row is looked up once and the wait keeps that pointer, so the refresh has to update this
    // row in place. A refresh that built a new row would leave the old one with its old name.
    QObject *row = screen.find(QStringLiteral("locationRow_r1"));
    ASSERT_TRUE(waitFor([&] { return row->property("name").toString() == QStringLiteral("Room One"); }));
    // The name in the row's model is checked as well as the one on the item, as one could be
    // updated without the other.
    auto *rowVm = qobject_cast<LocationDashboardItemVM *>(row->property("vm").value<QObject *>());
    ASSERT_TRUE(rowVm);
    EXPECT_EQ(rowVm->model().name, QStringLiteral("Room One"));
    screen.unload();
    vm->dispose();
}

// The unit hears of a new notification in one of its rooms on its own topic;
// the server tells its changes on the room's topic only. Neither the row nor
// the tab shows the room itself.
TEST_F(LocationScreensScreen, AUnitsRowAndTabShowARoomsNotificationAcceptedAndDropItWhenItEnds)
{
    const QString unit = QStringLiteral("u1");
    const QString unitNew = QStringLiteral("api/locations/u1/notification/new");
    world.notifications[unit] = {};
    world.subscriptions = {{unit, QStringLiteral("u1-charge"), false}};
    auto roomUpdates = [](const QString &room) { return QStringLiteral("api/locations/%1/notification/update").arg(room); };
    // The message carries nothing but the id, and the page then fetches the notification by it.
    // The answer must therefore be registered before the message is published. The item names the
    // room as its location although it is told on the unit's topic, which is how the page can
    // learn which room to follow.
    auto tellNew = [&](const QString &room, const QString &id) {
        world.backend.on("GET", "/notifications/" + id.toUtf8(),
                         testsupport::FakeAnswer::json(
                             QByteArray::fromStdString(LocationWorld::listItem(id, room, 0).dump())));
        return world.publisher.publishAndWait(unitNew, id.toUtf8());
    };
    // Values of the status field in the update message. In the steps below, 7 turns the
    // notification into a handled one that is still counted, and 13 takes it off the list.
    constexpr int accepted = 7, ended = 13;
    auto tellStatus = [&](const QString &room, const QString &id, int status) {
        return world.publish(roomUpdates(room), {{"id", id.toStdString()},
                                                 {"status", status},
                                                 {"time", "2026-01-01T00:00:00Z"},
                                                 {"source", 2},
                                                 {"sourceId", "nurse.two"}});
    };
    // Every earlier subscription of the unit's topic has been dropped, and it
    // is subscribed once more, before anything is told on it.
    auto unitFollowedAfter = [&](int subscribedBefore) {
        return waitFor([&] { return world.broker.subscriptionCount(unitNew) > subscribedBefore; });
    };

    {
        SCOPED_TRACE("dashboard row");
        const QString room = QStringLiteral("r1");
        // Read before the view model is created, because creating or refreshing it may already
        // subscribe.
        const int before = world.broker.subscriptionCount(unitNew);
        auto vm = std::make_unique<HomeDashboardVM>();
        // The session loaded the subscriptions before the test set them.
        vm->onRefreshAssignments();
        ASSERT_TRUE(load("screens/homedashboard/HomeDashboardView.qml", vm.get())) << screen.errors().toStdString();
        ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("locationRow_u1")); }));
        auto inRow = [&](const char *name) -> QQuickItem * {
            QQuickItem *row = screen.findItem(QStringLiteral("locationRow_u1"));
            return row ? row->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
        };
        auto visibleInRow = [&](const char *name) {
            QQuickItem *item = inRow(name);
            return item && item->isVisible();
        };
        // The number on the bell; empty without a bell.
        auto count = [&] {
            // The bell is tested first, because a hidden badge can still hold the text of its last
            // count.
            return visibleInRow("badgeBell") && inRow("badgeCount") ? inRow("badgeCount")->property("text").toString()
                                                                    : QString();
        };
        // The loading mark has to exist and be hidden. Testing only that it is not visible would
        // pass at once, before the row has built its contents.
        ASSERT_TRUE(waitFor([&] { return inRow("badgeLoading") && !visibleInRow("badgeLoading"); }));
        ASSERT_TRUE(unitFollowedAfter(before));
        EXPECT_EQ(count(), QString());

        ASSERT_TRUE(tellNew(room, QStringLiteral("n7")));
        ASSERT_TRUE(waitFor([&] { return count() == QStringLiteral("1"); }));
        EXPECT_FALSE(visibleInRow("badgeAllHandled"));
        EXPECT_FALSE(shown(QStringLiteral("locationRow_r1")));
        // The unit starts to follow the room when a notification from it arrives. The status must
        // not be sent before that, since it goes out on the room's topic alone.
        ASSERT_TRUE(waitFor([&] { return world.broker.subscriptionCount(roomUpdates(room)) == 1; }))
            << "the unit does not follow the room's updates";
        ASSERT_TRUE(tellStatus(room, QStringLiteral("n7"), accepted));
        // Acceptance adds the check mark and leaves the count at 1. The notification stays active
        // until its end is told.
        ASSERT_TRUE(waitFor([&] { return visibleInRow("badgeAllHandled"); }));
        EXPECT_EQ(count(), QStringLiteral("1"));
        ASSERT_TRUE(tellStatus(room, QStringLiteral("n7"), ended));
        ASSERT_TRUE(waitFor([&] { return count().isEmpty(); }));
        // Nothing listed needs the room's topic any more.
        EXPECT_TRUE(waitFor([&] { return world.broker.unsubscribeCount(roomUpdates(room)) == 1; }));
        screen.unload();
        vm->dispose();
        // As both counts are running totals, equality means that no subscription of the unit's
        // topic is left open. The next block relies on this: a new subscription there must come
        // from its own page.
        ASSERT_TRUE(waitFor([&] {
            return world.broker.unsubscribeCount(unitNew) == world.broker.subscriptionCount(unitNew);
        }));
    }
    {
        SCOPED_TRACE("notifications tab");
        // Another room than in the block above, so that its topic starts with no subscriptions and
        // the exact counts of 1 below hold.
        const QString room = QStringLiteral("r2");
        const int before = world.broker.subscriptionCount(unitNew);
        ASSERT_TRUE(screen.load(QStringLiteral("screens/locationnotifications/LocationNotificationsView.qml"),
                                {{QStringLiteral("locationId"), unit}}))
            << screen.errors().toStdString();
        screen.window()->resize(800, 700);
        // The empty list is waited for first, so that the row that appears later can have come
        // only from the message.
        ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("noActiveNotifications")); }));
        ASSERT_TRUE(unitFollowedAfter(before));
        // The row is looked up at each call, since it is created and removed while the test runs.
        // No row counts as no badge.
        auto acceptedBadge = [&] {
            QQuickItem *row = shownItem(QStringLiteral("notificationRow_n8"));
            QQuickItem *badge = row ? row->findChild<QQuickItem *>(QStringLiteral("stateBadge")) : nullptr;
            return badge && badge->isVisible();
        };

        ASSERT_TRUE(tellNew(room, QStringLiteral("n8")));
        ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("notificationRow_n8")); }));
        EXPECT_FALSE(acceptedBadge());
        ASSERT_TRUE(waitFor([&] { return world.broker.subscriptionCount(roomUpdates(room)) == 1; }))
            << "the unit does not follow the room's updates";
        ASSERT_TRUE(tellStatus(room, QStringLiteral("n8"), accepted));
        ASSERT_TRUE(waitFor([&] { return acceptedBadge(); }));
        ASSERT_TRUE(tellStatus(room, QStringLiteral("n8"), ended));
        ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("noActiveNotifications")); }));
        EXPECT_TRUE(waitFor([&] { return world.broker.unsubscribeCount(roomUpdates(room)) == 1; }));
        screen.unload();
    }
}

// A room with 2,000 active notifications and 5,000 past ones: the tab builds
// only the rows in view, at every place it is scrolled to, and an alert that
// comes while the history opens is taken at once (a tab that built every row
// held the program for seconds).
TEST_F(LocationScreensScreen, ATabOfThousandsBuildsOnlyTheRowsInViewAndDelaysNoAlert)
{
    const QString room = QStringLiteral("r1");
    world.fillLocation(room, 2000, 5000);

    ASSERT_TRUE(screen.load(QStringLiteral("screens/locationnotifications/LocationNotificationsView.qml"),
                            {{QStringLiteral("locationId"), room}}))
        << screen.errors().toStdString();
    screen.window()->resize(800, 700);
    QQuickItem *activeList = screen.findItem(QStringLiteral("locationNotificationList"));
    ASSERT_TRUE(activeList);
    // This waits for the number of entries in the list, not for rows on the page. The longer limit
    // leaves time for the 2,000 entries to load.
    ASSERT_TRUE(waitFor([&] { return activeList->property("count").toInt() == 2000; }, 10000));
    // Counts rows by the start of their name, hidden ones included. shownItem skips hidden
    // branches and would miss rows that were built but are not in view, which are just what this
    // test limits.
    const auto built = [&](const QString &prefix) {
        int rows = 0;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            rows += item->objectName().startsWith(prefix) ? 1 : 0;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(screen.window()->contentItem());
        return rows;
    };
    ASSERT_TRUE(screen.renderFrame());
    // With rows of more than 40 in height, a window of 700 shows about 17. The limit of 60 leaves
    // room for rows kept ready outside the view and is still far below 2,000.
    EXPECT_LT(built(QStringLiteral("notificationRow_")), 60);

    // This depends on the page's structure: its first child must be the scrolling item, whose
    // contentItem is the flickable that is moved below.
    auto *scroll = qobject_cast<QQuickItem *>(screen.findItem(QStringLiteral("LocationNotificationsView"))->childItems().first());
    QObject *flickable = scroll->property("contentItem").value<QObject *>();
    // The content must be taller than 2,000 rows of 40, which is 80,000, although few rows are
    // built. This shows that the page scrolls over the full length and does not just list fewer
    // entries.
    ASSERT_TRUE(flickable && flickable->property("contentHeight").toReal() > 2000 * 40)
        << "the page scrolls over every row";
    // Sets the position directly, without a flick. Two frames are drawn so that a layout change
    // caused by the first is in place after the second.
    const auto scrollTo = [&](qreal y) {
        flickable->setProperty("contentY", y);
        screen.renderFrame();
        screen.renderFrame();
    };

    // Down to the end of the active ones: the history button below them.
    scrollTo(flickable->property("contentHeight").toReal() - scroll->height());
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("showFullHistory")); }));
    EXPECT_LT(built(QStringLiteral("notificationRow_")), 60);
    // Either end of the numbering is accepted, so the check does not depend on the sort order.
    EXPECT_TRUE(shown(QStringLiteral("notificationRow_a2000")) || shown(QStringLiteral("notificationRow_a1")))
        << "the last row is drawn at the end";

    // The history opens while an alert comes for the room.
    ASSERT_TRUE(screen.click(QStringLiteral("showFullHistory")));
    // Registered before the message goes out, because the page asks for the notification as soon
    // as it hears the id.
    world.backend.on("GET", "/notifications/late1",
                     testsupport::FakeAnswer::json(QByteArray::fromStdString(LocationWorld::listItem(QStringLiteral("late1"), room, 0).dump())));
    ASSERT_TRUE(world.publisher.publishAndWait(QStringLiteral("api/locations/r1/notification/new"), "late1"));
    // The limit of 1500 is itself the check, against 10000 for the plain loads. Building the
    // history's 5,000 rows in one go would block the event loop, and the alert could not be
    // handled in time.
    EXPECT_TRUE(waitFor([&] { return activeList->property("count").toInt() == 2001; }, 1500))
        << "the alert waited for the history's rows";
    QQuickItem *historyList = screen.findItem(QStringLiteral("locationHistoryList"));
    ASSERT_TRUE(historyList);
    ASSERT_TRUE(waitFor([&] { return historyList->property("count").toInt() == 5000; }, 10000));
    ASSERT_TRUE(screen.renderFrame());
    EXPECT_LT(built(QStringLiteral("historyRow_")), 60);

    // To the very end: the oldest entry is drawn, and still few rows are.
    for (int i = 0; i < 3; ++i)
        scrollTo(flickable->property("contentHeight").toReal() - scroll->height());
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("historyRow_h1")) || shown(QStringLiteral("historyRow_h5000")); }));
    EXPECT_LT(built(QStringLiteral("historyRow_")), 60);
    EXPECT_LT(built(QStringLiteral("notificationRow_")), 60);
    screen.unload();
}

// The keyboard alone: Tab walks the dashboard's bar and then each row, and
// the topology's cards and each card's role chips, in turn, each marked while
// it has the focus; Enter opens a row or a card, Space switches a role, and
// the chip keeps the focus while its request runs.
TEST_F(LocationScreensScreen, DashboardRowsAndTopologyCardsAreReachedByTabAndUsedFromTheKeyboard)
{
    // Gives an empty name when nothing has the focus or when the focused item has no name, so an
    // unnamed stop shows up as a gap in the lists below.
    const auto focused = [&] {
        QQuickItem *item = screen.window()->activeFocusItem();
        return item ? item->objectName() : QString();
    };
    // Presses Tab count times and joins the names of the stops with spaces. The order can then be
    // checked as one piece of text, and a failure prints the whole walk.
    const auto tabs = [&](int count) {
        QStringList names;
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(screen.window(), Qt::Key_Tab);
            names << focused();
        }
        return names.join(' ').toStdString();
    };
    const auto location = [] { return NavigationMgr::instance().router().location(); };
    {
        SCOPED_TRACE("dashboard");
        subscribeTo({QStringLiteral("r1"), QStringLiteral("r2")});
        auto vm = std::make_unique<HomeDashboardVM>();
        vm->onRefreshAssignments();
        ASSERT_TRUE(load("screens/homedashboard/HomeDashboardView.qml", vm.get())) << screen.errors().toStdString();
        ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("locationRow_r2")); }));
        settle();
        // Two bar buttons and two rows make four stops, so a second walk of four must give the
        // same text. With a fifth stop the second walk would begin one place later and differ.
        const std::string round = tabs(4);
        EXPECT_NE(round.find("locationRow_r1 locationRow_r2"), std::string::npos) << round;
        EXPECT_EQ(tabs(4), round) << "the same stops, round after round";
        // The bar's buttons show the focus too: Space on Clear drops every assignment.
        for (const char *button : {"clearAllAssignmentsButton", "modifyAssignmentsButton"}) {
            // Six presses are more than one full round of four. The limit ends the loop when the
            // button cannot be reached, and the ASSERT below then reports it.
            for (int i = 0; i < 6 && focused() != QLatin1String(button); ++i)
                QTest::keyClick(screen.window(), Qt::Key_Tab);
            ASSERT_EQ(focused(), QLatin1String(button));
            bool ringed = false;
            // The mark is looked for among the button's direct children: a visible one whose
            // border is 2 wide. Children without a border property give a null object and are
            // passed over.
            for (QQuickItem *child : screen.window()->activeFocusItem()->childItems()) {
                QObject *border = child->property("border").value<QObject *>();
                ringed |= child->isVisible() && border && border->property("width").toInt() == 2;
            }
            EXPECT_TRUE(ringed) << button << " shows no focus mark";
        }
        for (int i = 0; i < 8 && focused() != QStringLiteral("locationRow_r2"); ++i)
            QTest::keyClick(screen.window(), Qt::Key_Tab);
        ASSERT_EQ(focused(), QStringLiteral("locationRow_r2"));
        QQuickItem *card = screen.findItem(QStringLiteral("locationRow_r2"))->childItems().first();
        EXPECT_EQ(card->property("border").value<QObject *>()->property("width").toInt(), 2) << "the focus is marked";
        // The arrows walk the rows and stop at the ends.
        QTest::keyClick(screen.window(), Qt::Key_Up);
        EXPECT_EQ(focused(), QStringLiteral("locationRow_r1"));
        // A second Up at the first row must leave the focus there and not wrap round. The two
        // Downs that follow test the same at the other end: the first reaches r2 and the second
        // stays.
        QTest::keyClick(screen.window(), Qt::Key_Up);
        EXPECT_EQ(focused(), QStringLiteral("locationRow_r1"));
        QTest::keyClick(screen.window(), Qt::Key_Down);
        QTest::keyClick(screen.window(), Qt::Key_Down);
        ASSERT_EQ(focused(), QStringLiteral("locationRow_r2"));
        QTest::keyClick(screen.window(), Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] { return location().contains(QStringLiteral("r2")); })) << location().toStdString();
        screen.unload();
        vm->dispose();
    }
    {
        SCOPED_TRACE("topology");
        auto vm = std::make_unique<MyTopologyListVM>(std::nullopt, false, std::nullopt);
        ASSERT_TRUE(load("screens/mytopology/MyTopologyView.qml", vm.get())) << screen.errors().toStdString();
        // A room the dashboard above did not subscribe to.
        const QString chip = QStringLiteral("roleChip_r3_u1-nurse");
        ASSERT_TRUE(waitFor([&] { return shown(chip); }));
        settle();
        QStringList stops;
        // The loop records the stops until the chip has the focus, or gives up after 30. It runs
        // at least once, so stops.last() is valid. The stop before the chip is needed afterwards
        // to check that the card comes first.
        for (int i = 0; i < 30 && !stops.contains(chip); ++i) {
            QTest::keyClick(screen.window(), Qt::Key_Tab);
            stops << focused();
        }
        ASSERT_EQ(stops.last(), chip) << stops.join(' ').toStdString();
        ASSERT_GE(stops.size(), 2);
        EXPECT_EQ(stops[stops.size() - 2], QStringLiteral("topologyItem_r3")) << "the card, then its chips";
        // The delay leaves time to see the pending state. The chip must keep the focus during it;
        // Qt Quick takes the active focus from an item that is disabled, so a chip disabled while
        // pending would fail here.
        world.delays["PATCH /subscriptions/add"] = {400};
        QTest::keyClick(screen.window(), Qt::Key_Space);
        ASSERT_TRUE(waitFor([&] { return screen.find(chip)->property("isPending").toBool(); }));
        EXPECT_EQ(focused(), chip);
        ASSERT_TRUE(waitFor([&] { return screen.find(chip)->property("checked").toBool(); }));
        EXPECT_EQ(focused(), chip);
        EXPECT_EQ(world.count("PATCH", "/subscriptions/add"), 1);
        // Enter does what Space does, and opens no room: off, then on again.
        const QString here = location();
        for (const bool on : {false, true}) {
            // Past the chip's pause after a press.
            QTest::qWait(600);
            QTest::keyClick(screen.window(), Qt::Key_Return);
            ASSERT_TRUE(waitFor([&] { return screen.find(chip)->property("checked").toBool() == on; }));
            EXPECT_EQ(location(), here);
            EXPECT_EQ(focused(), chip);
        }
        EXPECT_EQ(world.count("PATCH", "/subscriptions/remove"), 1);

        // Shift+Tab reaches Qt as Key_Backtab with the Shift modifier, so both are given.
        QTest::keyClick(screen.window(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(focused(), QStringLiteral("topologyItem_r3"));
        // Up and Down go from card to card that opens, from a chip too.
        QTest::keyClick(screen.window(), Qt::Key_Up);
        EXPECT_EQ(focused(), QStringLiteral("topologyItem_r2"));
        QTest::keyClick(screen.window(), Qt::Key_Down);
        ASSERT_EQ(focused(), QStringLiteral("topologyItem_r3"));
        QTest::keyClick(screen.window(), Qt::Key_Down);
        EXPECT_EQ(focused(), QStringLiteral("topologyItem_r3")) << "the last card stays";
        QTest::keyClick(screen.window(), Qt::Key_Tab);
        ASSERT_EQ(focused(), chip);
        // From a chip of r3, Up goes to the card before r3, not to the chip's own card.
        QTest::keyClick(screen.window(), Qt::Key_Up);
        EXPECT_EQ(focused(), QStringLiteral("topologyItem_r2"));
        QTest::keyClick(screen.window(), Qt::Key_Down);
        ASSERT_EQ(focused(), QStringLiteral("topologyItem_r3"));
        // The dashboard part left the location at r2, so finding r3 in it now shows that this key
        // press opened the card.
        QTest::keyClick(screen.window(), Qt::Key_Return);
        EXPECT_TRUE(waitFor([&] { return location().contains(QStringLiteral("r3")); })) << location().toStdString();
        screen.unload();
        vm->dispose();
    }
}

TEST_F(LocationScreensScreen, TopologyChipsArePendingUntilTheServerAnswers)
{
    auto vm = std::make_unique<MyTopologyListVM>(std::nullopt, false, std::nullopt);
    ASSERT_TRUE(load("screens/mytopology/MyTopologyView.qml", vm.get())) << screen.errors().toStdString();
    const QString chip = QStringLiteral("roleChip_r2_u1-nurse");
    ASSERT_TRUE(waitFor([&] { return shown(chip); }));
    EXPECT_EQ(textOf(QStringLiteral("topologyTitle")), QStringLiteral("My Enterprise Overview"));
    EXPECT_FALSE(screen.find(chip)->property("checked").toBool());
    world.delays["PATCH /subscriptions/add"] = {400};
    settle();
    ASSERT_TRUE(screen.click(chip));
    // Read right after the click with no wait: the chip has to turn pending within the click
    // itself, before a second press can arrive.
    EXPECT_TRUE(screen.find(chip)->property("isPending").toBool());
    // The click returns true because the chip stays enabled while pending, unlike the Clear button
    // of the dashboard. The count of one request below shows that the press was ignored.
    ASSERT_TRUE(screen.click(chip)); // a press while it runs does nothing
    ASSERT_TRUE(waitFor([&] { return screen.find(chip)->property("checked").toBool(); }));
    EXPECT_TRUE(enabled(chip));
    EXPECT_EQ(world.count("PATCH", "/subscriptions/add"), 1);
    // The chip's own tap never opens the room behind it.
    EXPECT_EQ(world.count("GET", "/patient/bylocation"), 0);
    screen.unload();
    vm->dispose();

    // The second page gets an empty topology and a unit id, and must show noAccess instead of an
    // empty list.
    world.topology = TopologyDto{};
    auto empty = std::make_unique<MyTopologyListVM>(std::nullopt, false, QStringLiteral("u9"));
    ASSERT_TRUE(load("screens/mytopology/MyTopologyView.qml", empty.get()));
    // The title follows titleKind, set here on the loaded page. With 2 it reads Unit Dashboard,
    // where the page above, left at its default, reads My Enterprise Overview.
    screen.root()->setProperty("titleKind", 2);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("noAccess")); }));
    EXPECT_EQ(textOf(QStringLiteral("topologyTitle")), QStringLiteral("Unit Dashboard"));
    screen.unload();
    empty->dispose();
}

TEST_F(LocationScreensScreen, ADoubleClickOnARoleChipSubscribesOnceWhenTheServerAnswersAtOnce)
{
    auto vm = std::make_unique<MyTopologyListVM>(std::nullopt, false, std::nullopt);
    ASSERT_TRUE(load("screens/mytopology/MyTopologyView.qml", vm.get())) << screen.errors().toStdString();
    const QString chip = QStringLiteral("roleChip_r2_u1-nurse");
    ASSERT_TRUE(waitFor([&] { return shown(chip); }));
    settle();
    const auto checked = [&] { return screen.find(chip)->property("checked").toBool(); };
    ASSERT_FALSE(checked());
    // Held long, so a loaded machine cannot outlast it between the two clicks.
    QObject *chipSettle = screen.find(chip)->findChild<QObject *>(QStringLiteral("roleChipSettle"));
    // If the timer is not found, the checks on the requests still run, and the test then fails at
    // the assertion on chipSettle further down.
    if (chipSettle)
        chipSettle->setProperty("interval", 60000);

    ASSERT_TRUE(screen.click(chip));
    // The answer comes before the double click's second press.
    ASSERT_TRUE(waitFor([&] { return checked() && enabled(chip); }));
    // The chip takes the click, as it is enabled again, but must do nothing with it. Acting on it
    // would remove the role that the first press has just added.
    ASSERT_TRUE(screen.click(chip));
    EXPECT_FALSE(screen.find(chip)->property("isPending").toBool()) << "the second press switched the role back";
    // Gives a wrongly sent request time to reach the back end. Counting at once could miss it.
    QTest::qWait(150);
    EXPECT_EQ(world.count("PATCH", "/subscriptions/add"), 1);
    EXPECT_EQ(world.count("PATCH", "/subscriptions/remove"), 0);
    EXPECT_TRUE(checked());
    EXPECT_TRUE(vm->isSelected(QStringLiteral("r2"), QStringLiteral("u1-nurse")));

    // Once settled, a press of its own counts.
    ASSERT_TRUE(chipSettle);
    // Stopping the timer ends the pause without waiting out the minute. The chip accepts a press
    // when the timer is not running, whether or not it ran to its end.
    chipSettle->setProperty("running", false);
    ASSERT_TRUE(screen.click(chip));
    ASSERT_TRUE(waitFor([&] { return !checked() && enabled(chip); }));
    EXPECT_EQ(world.count("PATCH", "/subscriptions/remove"), 1);
    EXPECT_EQ(world.count("PATCH", "/subscriptions/add"), 1);
    screen.unload();
    vm->dispose();
}

TEST_F(LocationScreensScreen, AChangeAfterTheSubscriptionsFailedToLoadKeepsTheErrorAndLoadsTheWholeSet)
{
    const QString nurse = QStringLiteral("u1-nurse");
    // Tells of one changed subscription, not of the whole set. Type 0 is sent below for an added
    // one and type 1 for a removed one.
    const auto change = [&](int type, const char *room) {
        return world.publish(LocationWorld::subscriptionTopic(),
                             {{"type", type}, {"subscriptions", {{{"locationId", room}, {"roleId", "u1-nurse"}}}}});
    };
    subscribeTo({QStringLiteral("r1"), QStringLiteral("r3")});
    // Each entry fails one request and is then used up, which the last step relies on when the
    // server answers again.
    world.failures["GET /subscriptions"] = {503, 503};
    // Held for the whole test, since the listener below is attached to this repo's state and the
    // repo is refreshed through it.
    testsupport::HeldRepo<UserSubscriptionsRepo> repo(UserSubscriptionsRepo::acquire());
    int sets = 0, errors = 0;
    // Declared after the counters that the listener changes by reference, so it is destroyed
    // before them when the test ends.
    QObject context;
    repo->subscriptionsState.notifier().addListener(&context, [&] {
        const auto &state = repo->subscriptionsState.state();
        // Counts the notified states that carry data, and the next line those that carry an error.
        // Any set counted before the server has answered would mean that a partial list was
        // published as complete.
        sets += state.hasData() ? 1 : 0;
        errors += state.hasError() ? 1 : 0;
    });
    repo->refreshData();
    ASSERT_TRUE(waitFor([&] { return errors == 1; }));
    auto vm = std::make_unique<HomeDashboardVM>();
    ASSERT_TRUE(load("screens/homedashboard/HomeDashboardView.qml", vm.get())) << screen.errors().toStdString();
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("noDataRetryButton")); }));
    settle();
    ASSERT_EQ(sets, 0);
    // Loading the page may have caused requests and errors of its own, so the later checks compare
    // with the values from here and not with fixed numbers.
    const int loads = world.count("GET", "/subscriptions");
    const int errorsBefore = errors;
    world.failures["GET /subscriptions"] = {503};

    // Another device subscribes to r2 while the list still fails to load.
    world.subscriptions.append({QStringLiteral("r2"), nurse, true});
    ASSERT_TRUE(change(0, "r2"));
    // The wait ends on either outcome, the expected error or a set that should not be there. The
    // wrong outcome is then reported by the check on sets instead of by a timeout.
    ASSERT_TRUE(waitFor([&] { return errors == errorsBefore + 1 || sets > 0; }));
    EXPECT_EQ(sets, 0) << "the change was shown as the whole set";
    EXPECT_EQ(world.count("GET", "/subscriptions"), loads + 1);
    // Leaves time for a row that should not appear, so that its absence means something.
    settle();
    EXPECT_TRUE(vm->listState().hasError());
    EXPECT_TRUE(shown(QStringLiteral("noDataRetryButton")));
    EXPECT_FALSE(shown(QStringLiteral("locationRow_r2")));

    // The next change, with the server answering, brings the whole set.
    world.subscriptions.removeIf([](const auto &s) { return std::get<0>(s) == QStringLiteral("r3"); });
    ASSERT_TRUE(change(1, "r3"));
    // r1 was in none of the messages and r2 was announced while loading failed. Seeing both shows
    // that the full list was loaded and not pieced together from changes.
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("locationRow_r1")) && shown(QStringLiteral("locationRow_r2")); }));
    EXPECT_FALSE(shown(QStringLiteral("locationRow_r3")));
    EXPECT_FALSE(shown(QStringLiteral("noDataRetryButton")));
    EXPECT_EQ(errors, errorsBefore + 1);
    screen.unload();
    vm->dispose();
}

// The cards change height as their chips wrap while they grow in: on each
// screen of the list, at any width, every location keeps its card, at full
// size, with no gap between.
TEST_F(LocationScreensScreen, TopologyListShowsEveryLocationAtEveryWidth)
{
    world.useTwoUnitTopology();
    // In the list's order: by level, then by name.
    const QStringList all{"e1", "f1", "u2", "u1", "icu1", "icu2", "r301", "r302", "r303"};
    // The unit's page is expected to leave out the first two entries, e1 and f1, and to keep the
    // rest in the same order.
    const QStringList unitOnly = all.mid(2);
    // One page to test: its file, the two values that choose the view model's request, and the ids
    // expected from top to bottom.
    struct Screen {
        const char *qml;
        bool configuration;
        std::optional<QString> unitId;
        QStringList ids;
    };
    const Screen screens[] = {
        {"screens/mytopology/MyTopologyView.qml", false, std::nullopt, all},
        {"screens/config/LocationSelectConfigView.qml", true, std::nullopt, all},
        {"screens/mytopology/MyTopologyView.qml", false, QStringLiteral("u1"), unitOnly},
    };
    for (const Screen &each : screens) {
        for (const int width : {1280, 1024, 700, 420}) {
            SCOPED_TRACE(std::string(each.qml) + (each.unitId ? " unit " : " ") + std::to_string(width));
            // The answer comes once the window has its width.
            const QByteArray answer = each.configuration ? "GET /topology/settings"
                : each.unitId                            ? "GET /topology/myunit"
                                                         : "GET /topology/my";
            world.delays[answer] = {200};
            auto vm = std::make_unique<MyTopologyListVM>(std::nullopt, each.configuration, each.unitId);
            ASSERT_TRUE(load(each.qml, vm.get())) << screen.errors().toStdString();
            // Tall enough to hold every card: none is left to the view's lazy creation.
            screen.window()->resize(width, 1500);
            qobject_cast<QQuickItem *>(screen.root())->setSize(QSizeF(width, 1500));
            QQuickItem *list = screen.findItem(QStringLiteral("topologyItems"));
            ASSERT_TRUE(list);
            auto card = [&](const QString &id) {
                return testsupport::ScreenTester::findVisible(list, QStringLiteral("topologyItem_") + id);
            };
            // Scale and opacity are compared exactly, which works because an animation ends on its
            // exact final value. A card still growing in, or one stuck half way, is not whole.
            auto whole = [&](QQuickItem *item) {
                return item && item->scale() == 1.0 && item->opacity() == 1.0 && item->height() > 0;
            };
            ASSERT_TRUE(waitFor([&] { return card(QStringLiteral("r303")) != nullptr; }));
            // The result is kept so that the loop below can name each card that is not whole
            // before the ASSERT ends the test.
            const bool settled = waitFor([&] {
                return std::all_of(each.ids.begin(), each.ids.end(), [&](const QString &id) { return whole(card(id)); });
            });
            for (const QString &id : each.ids)
                EXPECT_TRUE(whole(card(id))) << id.toStdString();
            ASSERT_TRUE(settled);
            // Each card starts where the one before ends.
            EXPECT_TRUE(waitFor([&] {
                qreal end = 0;
                for (const QString &id : each.ids) {
                    QQuickItem *item = card(id);
                    if (qAbs(item->y() - end) > 0.5)
                        return false;
                    end = item->y() + item->height();
                }
                return true;
            })) << "a gap or an overlap between the cards";
            screen.unload();
            vm->dispose();
        }
    }
}

TEST_F(LocationScreensScreen, RoomTabsFormKeysValidationAndBusyButtons)
{
    auto vm = std::make_unique<RoomDetailsVM>(QStringLiteral("r1"), std::nullopt);
    ASSERT_TRUE(load("screens/roomdetails/RoomDetailsView.qml", vm.get())) << screen.errors().toStdString();
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("admitPatientButton")); }));
    settle();
    EXPECT_TRUE(shown(QStringLiteral("patientDetailsTab")));
    EXPECT_TRUE(shown(QStringLiteral("notificationsTab")));
    // The title holds the room's id here, not its name from the topology.
    EXPECT_EQ(screen.find(QStringLiteral("roomTitle"))->property("name").toString(), QStringLiteral("r1"));
    EXPECT_FALSE(shown(QStringLiteral("updatePatientButton")));
    EXPECT_FALSE(shown(QStringLiteral("dischargePatientButton")));
    for (const char *key : {"firstNameField", "lastNameField", "dateOfBirthField", "mrnField", "ssnField", "otherIdField"})
        EXPECT_TRUE(shown(QString::fromLatin1(key))) << key;

    // Admit without a last name: the rule shows and nothing is sent.
    ASSERT_TRUE(screen.click(QStringLiteral("admitPatientButton")));
    // Checked without a wait: the form is validated within the click, before a request is made.
    EXPECT_TRUE(shown(QStringLiteral("lastNameError")));
    EXPECT_EQ(textOf(QStringLiteral("lastNameError")), QStringLiteral("This field is required"));
    EXPECT_EQ(world.count("POST", "/patient/create-and-assign"), 0);

    // The SSN is hidden until shown.
    QObject *ssn = screen.find(QStringLiteral("ssnField"));
    EXPECT_EQ(ssn->property("echoMode").toInt(), 2 /* TextInput.Password */);
    ASSERT_TRUE(screen.click(QStringLiteral("ssnVisibilityToggle")));
    EXPECT_TRUE(waitFor([&] { return screen.find(QStringLiteral("ssnField"))->property("echoMode").toInt() == 0; }))
        << "TextInput.Normal";

    // The last name alone is enough to admit; the other fields stay empty.
    ASSERT_TRUE(screen.setText(QStringLiteral("lastNameField"), QStringLiteral("Moreno")));
    world.delays["POST /patient/create-and-assign"] = {400};
    ASSERT_TRUE(screen.click(QStringLiteral("admitPatientButton")));
    // The error must go as soon as the valid form is sent, while the answer is still held back.
    EXPECT_FALSE(shown(QStringLiteral("lastNameError")));
    EXPECT_FALSE(enabled(QStringLiteral("admitPatientButton")));
    EXPECT_FALSE(screen.click(QStringLiteral("admitPatientButton")));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("dischargePatientButton")); }));
    EXPECT_EQ(world.count("POST", "/patient/create-and-assign"), 1);
    EXPECT_FALSE(shown(QStringLiteral("admitPatientButton")));
    // Nothing in the form has been edited since the admission, and the update button is shown but
    // disabled.
    EXPECT_FALSE(enabled(QStringLiteral("updatePatientButton")));
    EXPECT_EQ(textOf(QStringLiteral("lastNameField")), QStringLiteral("Moreno"));

    // The date picker offers no day after today.
    ASSERT_TRUE(screen.click(QStringLiteral("dateOfBirthField")));
    QObject *picker = screen.find(QStringLiteral("patientDatePicker"));
    ASSERT_TRUE(picker);
    ASSERT_TRUE(waitFor([&] { return picker->property("opened").toBool(); }));
    // No birth date has been entered, and the picker then stands at the latest month it offers, so
    // there is no next one to go to.
    EXPECT_FALSE(screen.findItem(QStringLiteral("datePickerNextMonth"))->isEnabled());
    QMetaObject::invokeMethod(picker, "close");
    // Waits until the picker is fully gone, closing animation included. While it is still up it
    // could take the click meant for the tab.
    ASSERT_TRUE(waitFor([&] { return !picker->property("visible").toBool(); }));

    // The notifications tab shows the room's notifications.
    ASSERT_TRUE(screen.click(QStringLiteral("notificationsTab")));
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("LocationNotificationsView")); }));
    EXPECT_FALSE(shown(QStringLiteral("admitPatientButton")));
    screen.unload();
    vm->dispose();
}

} // namespace

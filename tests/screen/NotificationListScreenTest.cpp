/*
 * Drives three QML screens against a fake back end: the notification list, the full-screen alert
 * view and a location's notifications tab, checking what is visible, focused, routed to and
 * requested. Tests edit `active`, `accepted` or `badAnswer`; the handler for the user's list reads
 * them when a request comes, so an edit shows only after a refresh such as reload(). The answer
 * then passes through the shared UserNotificationsRepo to the loaded QML, where tests find items
 * by objectName. The fixtures build on one another, adding the full-screen view, its pages'
 * details and a failing list in turn, while the location tab's extends the list's. Answers and
 * animations need the event loop, so checks after a change mostly poll with waitFor.
 */
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/PageStack.h"
#include "app/routing/RouteEntry.h"
#include "pipeline/FullScreenNotificationDisplayer.h"
#include "repositories/MultipleLocationNotificationsRepo.h"
#include "repositories/UserNotificationsRepo.h"
#include "screens/activenotifications/ActiveNotificationsVM.h"
#include "screens/fullscreen/FullscreenNotificationVM.h"
#include "screens/mainshell/MainAppNavigationShellVM.h"
#include "screens/common/ListText.h"
#include "screens/profiles/QuestionDialogVM.h"
#include "support/ScreenTester.h"
#include "support/ServerBackedApp.h"
#include "support/UserNotificationsAnswer.h"
#include "support/WaitFor.h"

#include <QAccessible>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;
using testsupport::FakeAnswer;
using testsupport::ScreenTester;
using testsupport::waitFor;

namespace {

// Every item below `item`, by the visual tree (list delegates have no QObject parent).
QList<QQuickItem *> itemsBelow(QQuickItem *item)
{
    // Depth first: a child comes before its own subtree. `item` itself is left out and must not be
    // null, so callers first wait until the item they pass is shown.
    QList<QQuickItem *> out;
    for (QQuickItem *child : item->childItems()) {
        out << child;
        out << itemsBelow(child);
    }
    return out;
}

// The user's notifications at the fake back end, answered from `active` and
// `accepted` (each: id, priority, minute).
class NotificationListScreen : public ::testing::Test
{
protected:
    // An aggregate, so {"a1", 1, 5} gives the id, priority and minute. A patient, title or
    // category left at its default is not written into the answer, and whatever
    // notificationListItem puts there stands.
    struct Entry
    {
        // The character pointers are not copied and must outlive the lists; the tests pass string
        // literals.
        const char *id;
        int priority = 1;
        // Decides the order among equal priorities: {"a2", 1, 9} is listed above {"a1", 1, 5}.
        int minute = 0;
        const char *patient = nullptr;
        // Owned, unlike the pointers around it, so a title built at run time can be passed in.
        std::string title = {};
        const char *category = nullptr;
    };

    // The answers are registered before the session starts, because signing in already loads the
    // list. A derived fixture that wants the first load to fail therefore has to set badAnswer
    // before calling this.
    void SetUp() override
    {
        // Captures the fixture and reads its lists at request time, so a test changes the next
        // answer by assigning to them, without registering the handler again.
        app.backend.on("GET", "/notifications/my", [this](const testsupport::FakeRequest &) {
            // Takes the place of both lists until a test resets it, for the session's own loads as
            // well as for a test's refreshes.
            if (badAnswer)
                return *badAnswer;
            ordered_json a = ordered_json::array(), b = ordered_json::array();
            for (const Entry &e : active) {
                a.push_back(testsupport::notificationListItem(QString::fromLatin1(e.id), e.priority, e.minute));
                if (e.patient)
                    a.back()["patientName"] = e.patient;
                if (!e.title.empty())
                    a.back()["title"] = e.title;
                if (e.category)
                    a.back()["catId"] = e.category;
            }
            // Accepted entries send their id, priority and minute alone; a patient, title or
            // category given for one would have no effect.
            for (const Entry &e : accepted) {
                ordered_json item = testsupport::notificationListItem(QString::fromLatin1(e.id), e.priority, e.minute);
                // Set on accepted items only; pending ones keep what the helper gives them.
                item["activeState"] = 1;
                b.push_back(item);
            }
            return FakeAnswer::json(QByteArray::fromStdString(
                ordered_json{{"associatedNotifications", a}, {"acceptedNotifications", b}}.dump()));
        });
        // Answers requests that have no handler of their own. FullscreenPagesScreen sets another
        // fallback after this one to serve details and histories.
        app.backend.setFallback([](const testsupport::FakeRequest &) { return FakeAnswer::statusOnly(404); });
        // Signed in from the last session.
        ASSERT_TRUE(app.startSignedIn(QStringLiteral("nurse.one")));
        // Paired with the release() in TearDown.
        repo = UserNotificationsRepo::acquire();
    }
    // The order matters: errors are read while the screen is still loaded, the QML goes before the
    // view model it was given, and the repo is released last.
    void TearDown() override
    {
        EXPECT_EQ(screen.errors(), QString());
        screen.unload();
        // Null in tests that load a screen without openList(), such as the full-screen and
        // location ones.
        if (vm)
            vm->dispose();
        repo->release();
    }

    // Waits for the repo, not for the screen: the rows follow later, so tests poll the screen
    // afterwards. It needs an answer with lists in it. With badAnswer set and nothing loaded
    // before, hasData() stays false and the wait fails.
    void reload()
    {
        repo->queueNotificationRefresh();
        ASSERT_TRUE(waitFor([&] {
            const auto &state = repo->notificationsState.value();
            return state.hasData() && !state.isLoading();
        }));
    }

    // Loads the lists before making the view model, so the view starts with data. An ASSERT in
    // here returns from this function alone, which is why tests call it inside
    // ASSERT_NO_FATAL_FAILURE.
    void openList()
    {
        reload();
        vm = std::make_unique<ActiveNotificationsVM>();
        // The view gets a plain pointer; the fixture's unique_ptr stays the owner, so the screen
        // must be unloaded before `vm` is destroyed.
        ASSERT_TRUE(screen.load(QStringLiteral("screens/activenotifications/ActiveNotificationsView.qml"),
                                {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm.get())}}))
            << screen.errors().toStdString();
    }

    // Null when the item is missing, hidden by itself or by an ancestor, or without width. Being
    // scrolled out of the window does not count as hidden, so tests that care about that compare
    // scene positions.
    QQuickItem *shown(const QString &objectName) const
    {
        QQuickItem *item = screen.findItem(objectName);
        return item && item->isVisible() && item->width() > 0 ? item : nullptr;
    }
    // The visible rows and headings top to bottom, by objectName.
    QStringList rowsTopToBottom(const QStringList &names) const
    {
        // Scene coordinates make items with different parents comparable. Names that are not shown
        // are dropped, so comparing the result with a list also proves that the other names are
        // absent.
        QList<std::pair<qreal, QString>> found;
        for (const QString &name : names) {
            if (QQuickItem *item = shown(name))
                found.append({item->mapToScene(QPointF(0, 0)).y(), name});
        }
        // Pairs sort by y first and by name on a tie, so the order of `names` has no influence.
        std::sort(found.begin(), found.end());
        QStringList out;
        for (const auto &f : found)
            out << f.second;
        return out;
    }

    // Declared first and so destroyed last, after the screen, the repo handle and the view model
    // that use it.
    testsupport::ServerBackedApp app;
    testsupport::ScreenTester screen;
    std::shared_ptr<UserNotificationsRepo> repo;
    // Set by openList() alone.
    std::unique_ptr<ActiveNotificationsVM> vm;
    QList<Entry> active;
    QList<Entry> accepted;
    // Answered instead of the lists while set.
    std::optional<FakeAnswer> badAnswer;
};

TEST_F(NotificationListScreen, TheTwoHeadingsStandAboveTheirNotificationsInListOrder)
{
    // The reverse of the order expected on screen: a3 leads with priority 4, and of the two with
    // priority 1, a2 with minute 9 is newer than a1 with minute 5.
    active = {{"a1", 1, 5}, {"a2", 1, 9}, {"a3", 4, 0}};
    accepted = {{"b1"}};
    ASSERT_NO_FATAL_FAILURE(openList());
    const QStringList names = {"activeHeader", "notificationRow_a1", "notificationRow_a2", "notificationRow_a3",
                               "acceptedHeader", "notificationRow_b1"};
    // Two headings, three pending rows and one accepted row make six. Waiting for the count first
    // keeps the comparison of the order from running on a half-built list.
    ASSERT_TRUE(waitFor([&] { return rowsTopToBottom(names).size() == 6; })) << rowsTopToBottom(names).join(' ').toStdString();
    // Higher priority first, then the newer.
    EXPECT_EQ(rowsTopToBottom(names), QStringList({"activeHeader", "notificationRow_a3", "notificationRow_a2",
                                                   "notificationRow_a1", "acceptedHeader", "notificationRow_b1"}));
    // Searches below the heading that is asked for, since both headings name their text item
    // "headingText". An empty string means that no such item was found.
    auto headingText = [&](const char *heading) {
        for (QQuickItem *child : itemsBelow(shown(QString::fromLatin1(heading)))) {
            if (child->objectName() == QStringLiteral("headingText"))
                return child->property("text").toString();
        }
        return QString();
    };
    EXPECT_EQ(headingText("activeHeader"), QStringLiteral("Awaiting Response"));
    EXPECT_EQ(headingText("acceptedHeader"), QStringLiteral("My Responsibilities"));
    // The accepted row carries its badge; the pending ones none.
    auto badgeOf = [&](const char *row) {
        for (QQuickItem *child : itemsBelow(shown(QString::fromLatin1(row)))) {
            if (child->objectName() == QStringLiteral("stateBadge"))
                return child->isVisible();
        }
        // A row without a badge item counts the same as one whose badge is hidden.
        return false;
    };
    EXPECT_TRUE(badgeOf("notificationRow_b1"));
    EXPECT_FALSE(badgeOf("notificationRow_a1"));

    // Only accepted ones left: no "Awaiting Response".
    active = {};
    reload();
    // Equality also proves that the pending heading and its three rows are gone, because
    // rowsTopToBottom() leaves out what is not shown.
    EXPECT_TRUE(waitFor([&] { return rowsTopToBottom(names) == QStringList({"acceptedHeader", "notificationRow_b1"}); }))
        << rowsTopToBottom(names).join(' ').toStdString();

    // None at all: the all-caught-up text instead of a list.
    accepted = {};
    reload();
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("allCaughtUp")) != nullptr; }));
    // Holds whether the list is hidden or was not created; shown() gives null for both.
    EXPECT_EQ(shown(QStringLiteral("notificationList")), nullptr);
}

// A reload after a reconnect that gets a bad answer: the rows and the
// shell's count stay, the error shows above the rows, and its retry brings
// the new lists.
TEST_F(NotificationListScreen, ABadAnswerToAReloadKeepsTheRowsAndTheCountWithTheErrorAbove)
{
    struct Case
    {
        const char *name;
        FakeAnswer answer;
    };
    // Three different ways to fail: a body that is no JSON, valid JSON whose fields are a number
    // and a string instead of arrays, and an HTTP error status.
    const Case cases[] = {
        {"garbage", FakeAnswer::json("<html>not json")},
        {"wrongTypes", FakeAnswer::json(R"({"associatedNotifications":5,"acceptedNotifications":"x"})")},
        {"serverError", FakeAnswer::text("<b>Service down</b>", 500)},
    };
    active = {{"a1", 1, 5}, {"a2", 1, 9}};
    ASSERT_NO_FATAL_FAILURE(openList());
    // Used without its own QML, for the count it derives from the same user's notifications. It
    // needs its own dispose() at the end, as TearDown knows only `vm`.
    MainAppNavigationShellVM shell;
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("notificationRow_a2")) != nullptr; }));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        badAnswer = c.answer;
        // Taken before the refresh, so the check below can tell that exactly one request went out
        // and that the failure did not set off another at once.
        const int before = app.backend.count("GET", "/notifications/my");
        // What a reconnect of the notification service does.
        repo->queueNotificationRefresh();
        ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("listErrorBeside")) != nullptr; }));
        EXPECT_EQ(app.backend.count("GET", "/notifications/my"), before + 1);
        EXPECT_NE(shown(QStringLiteral("notificationRow_a1")), nullptr);
        EXPECT_NE(shown(QStringLiteral("notificationRow_a2")), nullptr);
        // The retry button is looked for inside the error item, which ties it to the error above
        // the rows rather than to one elsewhere on the screen.
        EXPECT_NE(ScreenTester::findVisible(shown(QStringLiteral("listErrorBeside")), QStringLiteral("noDataRetryButton")),
                  nullptr);
        EXPECT_TRUE(shell.countState.value().hasData());
        // Two are a1 and a2 from the last good answer; a failed reload must not turn the count
        // into zero.
        EXPECT_EQ(shell.count(), 2);
    }

    // Has to come before the click, since the handler looks at badAnswer when the retry's request
    // arrives.
    badAnswer.reset();
    active = {{"a1", 1, 5}, {"a2", 1, 9}, {"a3", 4, 0}};
    QQuickItem *retry = ScreenTester::findVisible(shown(QStringLiteral("listErrorBeside")), QStringLiteral("noDataRetryButton"));
    ASSERT_NE(retry, nullptr);
    // A real mouse event at the button's centre passes through the scene's hit testing, so a
    // button covered by another item would not react.
    QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier,
                      retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("notificationRow_a3")) != nullptr; }));
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("listErrorBeside")) == nullptr; }));
    // The rows and the shell follow the repo separately, so the count is polled by itself: a1, a2
    // and the new a3 make three.
    EXPECT_TRUE(waitFor([&] { return shell.count() == 3; }));
    shell.dispose();
}

TEST_F(NotificationListScreen, ATapOnARowOpensItsDetails)
{
    active = {{"a1"}};
    ASSERT_NO_FATAL_FAILURE(openList());
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("notificationRow_a1")) != nullptr; }));
    QTest::qWait(300); // the row's arrival
    ASSERT_TRUE(screen.click(QStringLiteral("notificationRow_a1")));
    // The whole location is compared, so the names, values and order of the query's parameters
    // matter as well. Only the list's QML is loaded here, and the router's location is what shows
    // that the tap was handled.
    EXPECT_TRUE(waitFor([&] {
        return NavigationMgr::instance().router().location() ==
               QStringLiteral("/notifications/a1?type=simpletext&unlockDevice=true&isUserAction=true");
    })) << NavigationMgr::instance().router().location().toStdString();
}

// Narrowed to a phone's width with its rows on screen, as a user may: each
// row keeps its room whole beside the patient, and the rows settle without
// a binding loop (TearDown fails on any QML warning).
TEST_F(NotificationListScreen, NarrowedRowsKeepTheirRoomBesideThePatient)
{
    // A short patient name, a long one and none given. The long name may be cut, and nothing below
    // checks it for that; the room must stay whole in the three rows alike.
    active = {{"a1", 1, 5, "Jane Doe"}, {"a2", 1, 9, "Marta Hernández de la Fuente y Villalobos"}, {"a3", 4, 0}};
    ASSERT_NO_FATAL_FAILURE(openList());
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("notificationRow_a3")) != nullptr; }));
    // Lays the rows out at the first width, so the resize below changes rows that already exist
    // instead of building them narrow.
    ASSERT_TRUE(screen.renderFrame());
    screen.window()->resize(420, 800);
    // The root item is sized by hand along with the window, so the layout is 420 wide whether or
    // not the root follows the window.
    qobject_cast<QQuickItem *>(screen.root())->setSize(QSizeF(420, 800));
    ASSERT_TRUE(screen.renderFrame());
    for (const char *row : {"notificationRow_a1", "notificationRow_a2", "notificationRow_a3"}) {
        SCOPED_TRACE(row);
        // Searched within the row, because the rows share this objectName.
        QQuickItem *room = ScreenTester::findVisible(shown(QString::fromLatin1(row)), QStringLiteral("locationLabelName"));
        ASSERT_TRUE(room);
        // The name comes from notificationListItem, as Entry has no field for a room. A shortened
        // Text still returns its full `text`, so this check cannot replace the one for
        // `truncated`.
        EXPECT_EQ(room->property("text").toString(), QStringLiteral("Room 301"));
        EXPECT_FALSE(room->property("truncated").toBool());
    }
    QQuickItem *patient = ScreenTester::findVisible(shown(QStringLiteral("notificationRow_a1")), QStringLiteral("patientName"));
    ASSERT_TRUE(patient);
    EXPECT_FALSE(patient->property("truncated").toBool());
    EXPECT_EQ(screen.errors(), QString());
}

// A row whose title wraps arrives above another: once the arrival has
// settled, without a resize, the row below starts under the new row's room
// and patient. The list places an arriving row, and slides the ones below,
// by the height the row has when it is built.
TEST_F(NotificationListScreen, AnArrivingRowWithAWrappedTitleIsPlacedByItsFullHeight)
{
    active = {{"a2", 1, 9, "Jane Doe"}};
    ASSERT_NO_FATAL_FAILURE(openList());
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("notificationRow_a2")) != nullptr; }));
    ASSERT_TRUE(screen.renderFrame());
    QTest::qWait(300); // the first row's arrival

    const std::string title = "Fall risk in bed 4: the patient tried to stand up alone twice tonight, "
                              "please come with a second nurse and the lift";
    // The place in `active` does not decide the place on screen; priority 4 against a2's 1 puts
    // the new row on top.
    active.prepend({"a1", 4, 0, "Ana Ruiz", title});
    reload();
    QQuickItem *first = nullptr;
    // Keeps the pointer to the new row for the geometry checks below, which follow this one item
    // while it is still moving.
    ASSERT_TRUE(waitFor([&] { return (first = shown(QStringLiteral("notificationRow_a1"))) != nullptr; }));
    QQuickItem *titleText = ScreenTester::findVisible(first, QStringLiteral("notificationTitle"));
    ASSERT_TRUE(titleText);
    // A condition for the rest of the test: with the title on one line, a row placed by too small
    // a height would go unnoticed.
    ASSERT_TRUE(waitFor([&] { return titleText->property("lineCount").toInt() == 2; }))
        << "the title wraps at this width: " << titleText->width();

    // Searches within the new row only. The fallback of 1e9 here and of -1 in nextTop() make the
    // comparisons below false when an item is missing, so an absent row cannot pass as well
    // placed.
    const auto bottomOf = [&](const char *name) {
        QQuickItem *item = ScreenTester::findVisible(first, QString::fromLatin1(name));
        return item ? item->mapToScene(QPointF(0, item->height())).y() : 1e9;
    };
    const auto nextTop = [&] {
        QQuickItem *next = shown(QStringLiteral("notificationRow_a2"));
        return next ? next->mapToScene(QPointF(0, 0)).y() : -1.0;
    };
    // Waits out the arrival (the row scales in) and the slide of the row below.
    EXPECT_TRUE(waitFor([&] {
        // Mapping to the scene includes the scale of the arrival. A row 100 high at scale 0.9 maps
        // to 90, which is 10 off and not yet full size; a difference under half a pixel counts as
        // settled.
        const bool fullSize = qAbs(first->mapRectToScene(QRectF(0, 0, first->width(), first->height())).height()
                                   - first->height()) < 0.5;
        // The room and the patient are checked besides the row's own bottom edge, because they
        // could hang out below a row whose height is too small.
        return fullSize && nextTop() >= bottomOf("locationLabelName") && nextTop() >= bottomOf("patientName")
               && nextTop() >= first->mapToScene(QPointF(0, first->height())).y();
    }, 5000)) << "next row at " << nextTop() << ", room ends at " << bottomOf("locationLabelName") << ", patient at "
              << bottomOf("patientName");
}

// A server that sends a title of a megabyte: the row comes and is drawn with
// the title's start, cut to the bound.
TEST_F(NotificationListScreen, ARowWithAMegabyteTitleIsDrawnWithItsStart)
{
    // These 18 characters grow by 15 at a time until the size reaches 1048576: after 69904 rounds
    // the title has 1048578 bytes, just over a megabyte.
    std::string title = "Fall risk in bed 4";
    while (title.size() < std::size_t(1) << 20)
        title += " and more words";
    // a2 is the newer of the two and stands above the huge row; it is checked at the end to show
    // that the rest of the list still works.
    active = {{"a1", 1, 5, "Jane Doe", title}, {"a2", 1, 9}};
    ASSERT_NO_FATAL_FAILURE(openList());
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("notificationRow_a1")) != nullptr; }));
    ASSERT_TRUE(screen.renderFrame());
    QQuickItem *shownTitle =
        ScreenTester::findVisible(shown(QStringLiteral("notificationRow_a1")), QStringLiteral("notificationTitle"));
    ASSERT_TRUE(shownTitle);
    const QString text = shownTitle->property("text").toString();
    // The failure message prints 60 characters at most, so a title that was not cut does not flood
    // the log.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Fall risk in bed 4 and more words"))) << text.left(60).toStdString();
    // The bound is on the string handed to the text item. Eliding alone would not meet it, since
    // an elided Text keeps its whole string in `text`.
    EXPECT_LE(text.size(), ListText::maxLength);
    // Even the shortened title is longer than the row has room for, so the display elides it on
    // top of the cut.
    EXPECT_TRUE(shownTitle->property("truncated").toBool());
    EXPECT_NE(shown(QStringLiteral("notificationRow_a2")), nullptr);
}

// The full-screen view in the application's window.
class FullscreenScreen : public NotificationListScreen
{
protected:
    // Loads the lists and the whole application, then goes to the full-screen route. The route
    // names a1 whatever the lists hold; the first test below has no a1 and opens on its most
    // urgent notification. Pass false for `expectPages` when the view may close before its
    // carousel can be seen.
    void openFullscreen(bool expectPages = true)
    {
        reload();
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
        AppRouter &router = NavigationMgr::instance().router();
        // Has to be read before goToPath(), as it is the location the view must return to when it
        // closes.
        below = router.location();
        NavigationMgr::instance().goToPath(QStringLiteral("/fullscreen?notificationId=a1&unlockDevice=false"), true);
        if (expectPages)
            ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("fullscreenCarousel")) != nullptr; }));
    }
    // The strip's icons left to right.
    QStringList strip() const
    {
        // Works as rowsTopToBottom() does, but along x. The result is empty while the strip is not
        // shown, which is the case with a single notification.
        QList<std::pair<qreal, QString>> found;
        QQuickItem *list = shown(QStringLiteral("fullscreenIconStrip"));
        if (!list)
            return {};
        for (QQuickItem *child : itemsBelow(list)) {
            // The prefix "stripIcon_" has 10 characters, so "stripIcon_new5" gives "new5".
            if (child->objectName().startsWith(QStringLiteral("stripIcon_")) && child->isVisible())
                found.append({child->mapToScene(QPointF(0, 0)).x(), child->objectName().mid(10)});
        }
        std::sort(found.begin(), found.end());
        QStringList out;
        for (const auto &f : found)
            out << f.second;
        return out;
    }
    // Asks the carousel for the item at its current index and reads that page's id. Argument and
    // result travel as QVariant, the way functions written in QML are called from C++. The result
    // is empty without a carousel or a page.
    QString currentPage() const
    {
        QObject *carousel = screen.find(QStringLiteral("fullscreenCarousel"));
        if (!carousel)
            return {};
        QVariant page;
        QMetaObject::invokeMethod(carousel, "itemAt", Q_RETURN_ARG(QVariant, page),
                                  Q_ARG(QVariant, carousel->property("currentIndex")));
        QObject *item = page.value<QObject *>();
        return item ? item->property("notificationId").toString() : QString();
    }

    // The location before the full-screen view was opened, set by openFullscreen().
    QString below;
};

TEST_F(FullscreenScreen, PagesFollowUrgencyWithTheStripAndTheViewClosesOnceWhenNoneIsLeft)
{
    // Priority goes before time: p1 has the latest minute, 30, and still comes last, while new5
    // with minute 7 precedes old5 with minute 1.
    active = {{"p1", 1, 30}, {"old5", 5, 1}, {"new5", 5, 7}};
    // Although its priority is the highest, an accepted notification gets neither a page nor an
    // icon.
    accepted = {{"b1", 9}};
    ASSERT_NO_FATAL_FAILURE(openFullscreen());
    ASSERT_TRUE(waitFor([&] { return strip().size() == 3; })) << strip().join(' ').toStdString();
    EXPECT_EQ(strip(), QStringList({"new5", "old5", "p1"}));
    EXPECT_EQ(currentPage(), QStringLiteral("new5"));

    // One left: no strip.
    active = {{"old5", 5, 1}};
    reload();
    // The page that was showing has left the list, so the view has to move to the one that
    // remains.
    ASSERT_TRUE(waitFor([&] { return currentPage() == QStringLiteral("old5"); })) << currentPage().toStdString();
    EXPECT_EQ(shown(QStringLiteral("fullscreenIconStrip")), nullptr);

    active = {};
    reload();
    AppRouter &router = NavigationMgr::instance().router();
    ASSERT_TRUE(waitFor([&] { return router.location() == below; })) << router.location().toStdString();
    // Later empty lists go back no further.
    reload();
    // That nothing happens cannot be polled for, so this gives a wrong second step back the time
    // to show itself.
    QTest::qWait(100);
    EXPECT_EQ(router.location(), below);
}

TEST_F(FullscreenScreen, AScreenReaderHearsWhichAlertOfHowManyIsShownAndEachIconsCategory)
{
    // The nulls and the empty title only fill the places up to the category. Priorities 9, 5 and 1
    // fix the page order as call, red, yellow, on which the numbers in the strip's name depend.
    active = {{"call", 9, 3, nullptr, {}, "14"}, {"red", 5, 2, nullptr, {}, "11"}, {"yellow", 1, 1, nullptr, {}, "12"}};
    ASSERT_NO_FATAL_FAILURE(openFullscreen());
    ASSERT_TRUE(waitFor([&] { return strip().size() == 3; })) << strip().join(' ').toStdString();
    // Qt's accessibility cache owns the returned interface, so it is not deleted here. It is kept
    // and asked again after the key press, when its name must have changed.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(shown(QStringLiteral("fullscreenIconStrip")));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Alert 1 of 3"));
    // Looked up anew on each call, so the states read after the page change are the current ones.
    const auto icon = [&](const char *id) {
        return QAccessible::queryAccessibleInterface(screen.findItem(QStringLiteral("stripIcon_") + QLatin1String(id)));
    };
    // Pairs the ids with the names of their categories: "14" is read as Nurse Call, "11" as Red
    // Alarm and "12" as Yellow Alarm.
    const QList<std::pair<const char *, QString>> names = {{"call", QStringLiteral("Nurse Call")},
                                                           {"red", QStringLiteral("Red Alarm")},
                                                           {"yellow", QStringLiteral("Yellow Alarm")}};
    for (const auto &[id, name] : names) {
        ASSERT_TRUE(icon(id)) << id;
        EXPECT_EQ(icon(id)->role(), QAccessible::ListItem) << id;
        EXPECT_EQ(icon(id)->text(QAccessible::Name), name) << id;
    }
    // The selected state follows the page in view and must sit on one icon at a time; after the
    // key press the same two checks are made with the roles swapped.
    EXPECT_TRUE(icon("call")->state().selected);
    EXPECT_FALSE(icon("red")->state().selected);

    // The next alert by the arrow key, the focus in the view: the strip says so.
    shown(QStringLiteral("FullscreenNotificationView"))->forceActiveFocus();
    QTest::keyClick(screen.window(), Qt::Key_Right);
    ASSERT_TRUE(waitFor([&] { return list->text(QAccessible::Name) == QStringLiteral("Alert 2 of 3"); }))
        << list->text(QAccessible::Name).toStdString();
    EXPECT_TRUE(icon("red")->state().selected);
    EXPECT_FALSE(icon("call")->state().selected);
}

TEST_F(FullscreenScreen, OpenedWhenNoneIsLeftAnyMoreItClosesAtOnce)
{
    active = {};
    // The session's own loads are over: no later list closes it.
    reload();
    QTest::qWait(500);
    // Read once the session has gone quiet; a load of its own arriving later would upset the
    // comparison at the end.
    const int loads = app.backend.count("GET", "/notifications/my");
    // No carousel is waited for, because the view may be gone again before it could be seen.
    ASSERT_NO_FATAL_FAILURE(openFullscreen(false));
    AppRouter &router = NavigationMgr::instance().router();
    EXPECT_TRUE(waitFor([&] { return router.location() == below; })) << router.location().toStdString();
    // The one more is the reload() inside openFullscreen(). The view therefore closes on the empty
    // list it finds, without asking for another.
    EXPECT_EQ(app.backend.count("GET", "/notifications/my"), loads + 1) << "only the one asked for on opening";
}

TEST_F(FullscreenScreen, ADialogOpenOverTheViewClosesWithItWhenNoneIsLeft)
{
    active = {{"a1"}};
    ASSERT_NO_FATAL_FAILURE(openFullscreen());
    AppRouter &router = NavigationMgr::instance().router();
    QuestionDialogVM::show({.title = QStringLiteral("Question"), .text = QStringLiteral("Sure?"),
                            .firstText = QStringLiteral("Yes")});
    // Makes sure the dialog is really open, so that its absence at the end means it was closed.
    ASSERT_EQ(router.rootStack()->dialogObjects().size(), 1);

    active = {};
    reload();
    ASSERT_TRUE(waitFor([&] { return router.location() == below; })) << router.location().toStdString();
    // Dialogs are kept in a list of the root stack, apart from the location, so a correct location
    // alone would not prove the dialog gone.
    EXPECT_TRUE(router.rootStack()->dialogObjects().isEmpty());
    EXPECT_EQ(shown(QStringLiteral("fullscreenCarousel")), nullptr);
}

TEST_F(FullscreenScreen, TheBackArrowLeavesTheView)
{
    active = {{"a1"}};
    ASSERT_NO_FATAL_FAILURE(openFullscreen());
    ASSERT_TRUE(screen.click(QStringLiteral("fullscreenBack")));
    EXPECT_TRUE(waitFor([&] { return NavigationMgr::instance().router().location() == below; }));
    // The fixture has no answer for this path but the fallback's 404. The check is that leaving
    // the view sent the update, whatever came back.
    EXPECT_TRUE(waitFor([&] { return !app.backend.requestsTo("POST", "/notifications/a1/updates").isEmpty(); }))
        << "marked viewed";
}

TEST_F(FullscreenScreen, EmptiedUnderAnotherPageTheViewClosesOnceItIsShownAgain)
{
    active = {{"a1"}};
    ASSERT_NO_FATAL_FAILURE(openFullscreen());
    AppRouter &router = NavigationMgr::instance().router();
    // Kept to tell the full-screen location apart from `below` at the end, when closing the upper
    // page must not stop at the emptied view.
    const QString fullscreen = router.location();
    NavigationMgr::instance().goToPath(
        QStringLiteral("/notifications/a1?type=simpletext&unlockDevice=true&isUserAction=true"), true);
    ASSERT_TRUE(waitFor([&] { return router.location().startsWith(QStringLiteral("/notifications/a1")); }));

    active = {};
    reload();
    // Time for a wrong step back to happen; the emptied view must not close the page that covers
    // it.
    QTest::qWait(200);
    EXPECT_TRUE(router.location().startsWith(QStringLiteral("/notifications/a1"))) << "the page above stays";
    QQuickItem *close = nullptr;
    ASSERT_TRUE(waitFor([&] {
        // Searched from the window's content item, as the button belongs to the page on top and
        // not to the full-screen view.
        close = ScreenTester::findVisible(screen.window()->contentItem(), QStringLiteral("closeButton"));
        return close != nullptr;
    }));
    QTest::qWait(400); // the page's arrival
    QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier,
                      close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint());
    // One click takes two steps back: the details page closes, and the view that reappears finds
    // its list empty and closes too.
    EXPECT_TRUE(waitFor([&] { return router.location() == below; })) << router.location().toStdString();
    EXPECT_NE(router.location(), fullscreen);
}

// The pages of the full-screen view with their details (of ids with a
// location level, which action options need): every notification offers
// Accept; an accept is answered by `acceptAnswer`, anything else sent about
// a notification at once.
class FullscreenPagesScreen : public FullscreenScreen
{
protected:
    // Runs the base set-up first, since that installs its own fallback, which would otherwise
    // replace this one. The handler for the user's list is registered separately and keeps
    // working.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FullscreenScreen::SetUp());
        app.backend.setFallback([this](const testsupport::FakeRequest &r) {
            // "/notifications/<id>/<what>" and "/history/<what>/<id>".
            const QList<QByteArray> parts = r.path.split('/');
            // The leading slash yields an empty first part: "/notifications/a_4/details" splits
            // into "", "notifications", "a_4" and "details", which makes four.
            if (parts.size() != 4)
                return FakeAnswer::statusOnly(404);
            // Holds the id for "/history/<what>/<id>" only. In a "/notifications/..." path this
            // part is the action, and those branches do not use `id`.
            const std::string id = parts.at(3).toStdString();
            if (r.method == "GET" && parts.at(1) == "notifications" && parts.at(3) == "details")
                return FakeAnswer::json(R"({"actions":{"accept":true},"escalationLevel":0})");
            // The query tells an accept from other updates, such as marking as viewed. Only the
            // accept gets the answer a test can delay or make fail. It is read when the request
            // comes.
            if (r.method == "POST" && parts.at(1) == "notifications" && parts.at(3) == "updates")
                return r.query == "newStatus=7" ? acceptAnswer : FakeAnswer::statusOnly(200);
            if (r.method == "GET" && parts.at(1) == "history" && parts.at(2) == "simple-text") {
                const ordered_json base = {{"id", id},
                                           {"categoryId", "14"},
                                           {"type", 0},
                                           {"title", "Call " + id},
                                           {"locationId", "room-301"},
                                           {"locationName", "Room 301"},
                                           {"locationType", 4},
                                           {"time", "2024-03-05T08:00:00Z"}};
                // The patient's name is found in these details and not in the alert that
                // handOver() builds, so a test can tell by it that the details have loaded.
                const ordered_json content = {
                    {"baseData", base}, {"message", "Please come"}, {"patientName", "Ana Ruiz"}};
                return FakeAnswer::json(QByteArray::fromStdString(content.dump()));
            }
            if (r.method == "GET" && parts.at(1) == "history" && parts.at(2) == "updates")
                return FakeAnswer::json(R"({"updates":[]})");
            return FakeAnswer::statusOnly(404);
        });
    }

    QObject *carousel() const { return screen.find(QStringLiteral("fullscreenCarousel")); }
    // The page of the notification, wherever it stands in the carousel.
    QQuickItem *pageOf(const QString &id) const
    {
        // Goes through the pages by index, because an arriving or leaving notification shifts the
        // positions while the id stays. Null when there is no carousel or no page with this id.
        QObject *pages = carousel();
        for (int i = 0; pages && i < pages->property("count").toInt(); ++i) {
            QVariant page;
            QMetaObject::invokeMethod(pages, "itemAt", Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, i));
            auto *item = page.value<QQuickItem *>();
            if (item && item->property("notificationId").toString() == id)
                return item;
        }
        return nullptr;
    }
    // Pages use the same object names for their controls, so the search is limited to the page of
    // `id`.
    QQuickItem *onPage(const QString &id, const char *name) const
    {
        return ScreenTester::findVisible(pageOf(id), QString::fromLatin1(name));
    }
    // The page fills the view, its content shown and its Accept offered.
    bool inView(const QString &id) const
    {
        // Waits by itself, so callers need no waitFor around it. An x of exactly 0 means the
        // carousel has come to rest on this page; the message and the Accept button show that the
        // details and action options have arrived.
        return waitFor([&] {
            QQuickItem *page = pageOf(id);
            return page && page->mapToScene(QPointF(0, 0)).x() == 0 && onPage(id, "notificationMessage")
                   && onPage(id, "acceptButton");
        });
    }
    // A press where the user sees the control; false when it is not usable.
    bool press(const QString &id, const char *name)
    {
        // Clicks with a real mouse event in place of calling a handler. An item that is hidden or
        // disabled gives false and no click is sent.
        QQuickItem *item = onPage(id, name);
        if (!item || !item->isEnabled())
            return false;
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        return true;
    }
    // A snapshot without waiting; false also when the page or its button is not shown.
    bool acceptUsable(const QString &id) const
    {
        QQuickItem *button = onPage(id, "acceptButton");
        return button && button->isEnabled();
    }
    // Counts over the whole test, so a test with several accepts compares with an earlier count.
    // The query leaves out the other updates sent to the same path.
    int acceptsSent() const
    {
        int n = 0;
        for (const testsupport::FakeRequest &r : app.backend.requests())
            n += r.method == "POST" && r.path.endsWith("/updates") && r.query == "newStatus=7";
        return n;
    }
    bool historyOpen() const
    {
        return ScreenTester::findVisible(screen.window()->contentItem(), QStringLiteral("historyList")) != nullptr;
    }
    QString snackbar() const
    {
        // Reads the text whether or not the snackbar is visible at the moment; empty when the item
        // does not exist.
        QObject *text = screen.find(QStringLiteral("snackbarText"));
        return text ? text->property("text").toString() : QString();
    }
    // Minus one stands for no carousel, which no valid index can equal.
    int shownIndex() const { return carousel() ? carousel()->property("currentIndex").toInt() : -1; }
    // The strip's large icon.
    QString stripCurrent() const
    {
        // Empty when no strip is shown, as with a single notification, and when no icon is marked
        // current.
        for (const QString &id : strip()) {
            QQuickItem *icon = screen.findItem(QStringLiteral("stripIcon_") + id);
            if (icon && icon->property("isCurrent").toBool())
                return id;
        }
        return {};
    }

    // Tests set it before pressing Accept, with after() for a delay in milliseconds where the
    // accept has to be under way for a while.
    FakeAnswer acceptAnswer = FakeAnswer::statusOnly(200);
};

// The pages are laid out before the carousel has its width: the room's
// label still takes the width of its name, wide and narrow.
TEST_F(FullscreenPagesScreen, EachPageShowsItsRoomWhole)
{
    active = {{"a_4", 5, 1}, {"b_4", 3, 1}};
    ASSERT_NO_FATAL_FAILURE(openFullscreen());
    ASSERT_TRUE(inView(QStringLiteral("a_4")));
    // The same page is resized, so the label must widen and narrow with the view, not just start
    // out right.
    for (const int width : {1024, 420}) {
        SCOPED_TRACE(width);
        screen.window()->resize(width, 720);
        ASSERT_TRUE(screen.renderFrame());
        QQuickItem *room = onPage(QStringLiteral("a_4"), "locationLabelName");
        ASSERT_TRUE(room);
        EXPECT_EQ(room->property("text").toString(), QStringLiteral("Room 301"));
        EXPECT_FALSE(room->property("truncated").toBool()) << room->width();
    }
}

TEST_F(FullscreenPagesScreen, APageKeepsItsAcceptUnderWayAndItsHistoryWhileOthersComeAndGo)
{
    // In page order these are n_4, a_4, b_4, c_4, by priorities 9, 5, 3 and 1.
    const Entry a{"a_4", 5, 1}, b{"b_4", 3, 1}, c{"c_4", 1, 1}, n{"n_4", 9, 1};
    active = {a, b, c};
    // Four seconds keep the accept unanswered through both changes of the list below.
    acceptAnswer = FakeAnswer::statusOnly(200).after(4000);
    ASSERT_NO_FATAL_FAILURE(openFullscreen());
    ASSERT_TRUE(inView(QStringLiteral("a_4")));
    // A QPointer turns null when its item is destroyed, so a page built anew is recognised even if
    // it should land at the same address.
    const QPointer<QQuickItem> pageA = pageOf(QStringLiteral("a_4"));
    ASSERT_TRUE(press(QStringLiteral("a_4"), "acceptButton"));
    ASSERT_TRUE(waitFor([&] { return acceptsSent() == 1; }));
    ASSERT_TRUE(press(QStringLiteral("a_4"), "notificationHistoryButton"));
    ASSERT_TRUE(waitFor([&] { return historyOpen(); }));

    // A more urgent one arrives, then the least urgent leaves, while the accept runs.
    for (const QList<Entry> &next : {QList<Entry>{n, a, b, c}, QList<Entry>{n, a, b}}) {
        active = next;
        QStringList ids;
        for (const Entry &e : next)
            ids << QString::fromLatin1(e.id);
        SCOPED_TRACE(ids.join(' ').toStdString());
        reload();
        // Equality with the ids in order shows that the view has taken over the new list before
        // the page is examined.
        ASSERT_TRUE(waitFor([&] { return strip() == ids; })) << strip().join(' ').toStdString();
        EXPECT_TRUE(inView(QStringLiteral("a_4")));
        EXPECT_TRUE(pageA && pageOf(QStringLiteral("a_4")) == pageA) << "the same page";
        EXPECT_TRUE(historyOpen());
        EXPECT_FALSE(acceptUsable(QStringLiteral("a_4")));
    }

    // Closed by a tap on the scrim, then a second press: refused while the first runs.
    QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 40));
    ASSERT_TRUE(waitFor([&] { return !historyOpen(); }));
    QTest::qWait(300); // a page built anew would have loaded by now
    EXPECT_FALSE(acceptUsable(QStringLiteral("a_4")));
    // The result is ignored on purpose of the check below: with the button disabled, press()
    // returns false and sends no click.
    press(QStringLiteral("a_4"), "acceptButton");
    // The limit of 8000 ms leaves room for the answer, delayed by 4000 ms, to come and free the
    // button.
    ASSERT_TRUE(waitFor([&] { return acceptUsable(QStringLiteral("a_4")); }, 8000));
    // Lets a second request that was wrongly held back show up before the accepts are counted.
    QTest::qWait(200);
    EXPECT_EQ(acceptsSent(), 1);
}

TEST_F(FullscreenPagesScreen, TheFailureOfAnAcceptPressedBeforeAnotherNotificationCameIsShown)
{
    active = {{"a_4", 5, 1}, {"b_4", 3, 1}};
    // The delay of 800 ms lets the new notification come in between the press and the failure.
    acceptAnswer = FakeAnswer::text("busy", 503).after(800);
    ASSERT_NO_FATAL_FAILURE(openFullscreen());
    ASSERT_TRUE(inView(QStringLiteral("a_4")));
    ASSERT_TRUE(press(QStringLiteral("a_4"), "acceptButton"));
    ASSERT_TRUE(waitFor([&] { return acceptsSent() == 1; }));

    active = {{"n_4", 9, 1}, {"a_4", 5, 1}, {"b_4", 3, 1}};
    reload();
    ASSERT_TRUE(waitFor([&] { return strip().size() == 3; }));
    // The page has moved from index 0 to 1 in the meantime; its failure must still reach the user.
    EXPECT_TRUE(waitFor([&] { return snackbar() == QStringLiteral("Unable to accept the notification"); }, 4000))
        << snackbar().toStdString();
    // After a failure the accept can be tried again.
    EXPECT_TRUE(acceptUsable(QStringLiteral("a_4")));
}

TEST_F(FullscreenPagesScreen, WhenTheNotificationShownIsAcceptedTheViewStaysAtItsPosition)
{
    struct Case
    {
        const char *name;
        // The index opened and accepted; `left` is what then remains, while `index` and `next` are
        // the position and the page expected afterwards.
        int shown;
        QStringList left;
        int index;
        const char *next;
    };
    // a_4, b_4, c_4 in page order.
    const QList<Case> cases = {
        {"the middle one: the next comes into view", 1, {"a_4", "c_4"}, 1, "c_4"},
        {"the first one: the next comes into view", 0, {"b_4", "c_4"}, 0, "b_4"},
        {"the last one: the new last page", 2, {"a_4", "b_4"}, 1, "b_4"},
    };
    // QMap sorts by key, so keys() and values() give a_4, b_4, c_4. Priorities 5, 3 and 1 yield
    // the same page order, which lets an index into keys() name the page at that index.
    const QMap<QString, Entry> entries = {{"a_4", {"a_4", 5, 1}}, {"b_4", {"b_4", 3, 1}}, {"c_4", {"c_4", 1, 1}}};
    active = entries.values();
    ASSERT_NO_FATAL_FAILURE(openFullscreen());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the three notifications back, since the case before has left only two.
        active = entries.values();
        reload();
        ASSERT_TRUE(waitFor([&] { return strip() == QStringList({"a_4", "b_4", "c_4"}); }))
            << strip().join(' ').toStdString();
        // Moves the carousel directly; inView() below then waits until the page has come to rest.
        QMetaObject::invokeMethod(carousel(), "setCurrentIndex", Q_ARG(QVariant, c.shown));
        const QString pressed = entries.keys().at(c.shown);
        ASSERT_TRUE(inView(pressed));
        // The count runs on through the cases, so one more than this marks the accept of the
        // present case.
        const int sent = acceptsSent();
        ASSERT_TRUE(press(pressed, "acceptButton"));
        // Waits for the answer too, not only for the request: the button is usable again once the
        // accept is over. Only then does the list change.
        ASSERT_TRUE(waitFor([&] { return acceptsSent() == sent + 1 && acceptUsable(pressed); }));

        // The server's update: the accepted one leaves the list.
        active.clear();
        for (const QString &id : c.left)
            active.append(entries.value(id));
        reload();
        ASSERT_TRUE(waitFor([&] { return strip() == c.left; })) << strip().join(' ').toStdString();
        EXPECT_TRUE(inView(QString::fromLatin1(c.next)));
        EXPECT_EQ(currentPage(), QString::fromLatin1(c.next));
        // The index stays unless it would pass the end. Accepting b_4 at 1 moves c_4 from 2 to 1;
        // accepting c_4 at 2 leaves two pages, so the view falls back to 1, b_4.
        EXPECT_EQ(shownIndex(), c.index);
        EXPECT_EQ(stripCurrent(), QString::fromLatin1(c.next));
    }
}

// The user's list cannot be loaded, from the session's first load on, when
// full-screen alerts ring.
class FullscreenListFailsScreen : public FullscreenPagesScreen
{
protected:
    // The bad answer is set before the base set-up signs in, so the repo never gets a list. The
    // application is loaded here directly, as openFullscreen() begins with a reload() that would
    // wait for data in vain.
    void SetUp() override
    {
        badAnswer = FakeAnswer::text("Service Unavailable", 503);
        ASSERT_NO_FATAL_FAILURE(FullscreenPagesScreen::SetUp());
        ASSERT_TRUE(waitFor([&] {
            const auto &state = repo->notificationsState.value();
            // An error without data, and no load running: the state in which an alert cannot rely
            // on the user's list.
            return state.hasError() && !state.hasData() && !state.isLoading();
        }));
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
    }

    // What the notifier does with an alert whose display mode is full screen.
    static void handOver(const char *id, int priority)
    {
        // Goes to the displayer directly, past the list and the back end. The test does not
        // navigate; showing the alert is what opens the view, or adds a page to it when it is
        // open.
        MyNotificationDto alert;
        alert.id = id;
        // The same wording as the title in the fixture's details, "Call a_4" for a_4, so the title
        // reads alike before and after these load.
        alert.title = std::string("Call ") + id;
        alert.type = NotificationType::simpletext;
        alert.cat = "14";
        alert.locId = "room-301";
        alert.loc = "Room 301";
        alert.locType = LocationType::room;
        alert.alert.priority = priority;
        alert.alert.mode = NotificationDisplayMode::fullscreen;
        FullScreenNotificationDisplayer::instance().show(alert);
    }
    // Empty when the item is not visible on that page, so a comparison with real text fails
    // instead of reading a null item.
    QString textOn(const QString &id, const char *name) const
    {
        QQuickItem *item = onPage(id, name);
        return item ? item->property("text").toString() : QString();
    }
};

TEST_F(FullscreenListFailsScreen, AlertsHandedOverAreShownWithTheirDetailsAndActionsUntilTheListLoads)
{
    handOver("a_4", 5);
    ASSERT_TRUE(inView(QStringLiteral("a_4"))) << "not the bare error of the list";
    // Limited to the full-screen view, whose pages must stand in place of the list's error and its
    // retry.
    EXPECT_EQ(ScreenTester::findVisible(screen.findItem(QStringLiteral("FullscreenNotificationView")),
                                        QStringLiteral("noDataRetryButton")),
              nullptr);
    EXPECT_EQ(textOn(QStringLiteral("a_4"), "notificationTitle"), QStringLiteral("Call a_4"));
    EXPECT_EQ(textOn(QStringLiteral("a_4"), "locationLabelName"), QStringLiteral("Room 301"));
    // handOver() sets no patient, so this name can only come from the details fetched for the
    // alert.
    EXPECT_EQ(textOn(QStringLiteral("a_4"), "notificationSubtitle"), QStringLiteral("Ana Ruiz"));

    // A more urgent one while the view is open: placed before, the page shown stays.
    handOver("n_4", 9);
    // Priority 9 goes before 5, so a_4 moves from index 0 to 1 and the current index has to move
    // along for the same page to stay in view.
    ASSERT_TRUE(waitFor([&] { return strip() == QStringList({"n_4", "a_4"}); })) << strip().join(' ').toStdString();
    EXPECT_EQ(currentPage(), QStringLiteral("a_4"));
    ASSERT_TRUE(inView(QStringLiteral("a_4")));
    ASSERT_TRUE(press(QStringLiteral("a_4"), "acceptButton"));
    EXPECT_TRUE(waitFor([&] { return acceptsSent() == 1; }));

    // Once the list loads, it alone is shown.
    badAnswer.reset();
    // Holds only one of the two alerts handed over, so n_4 must go; with one page left the strip
    // goes as well.
    active = {{"a_4", 5, 1}};
    reload();
    EXPECT_TRUE(waitFor([&] {
        return pageOf(QStringLiteral("n_4")) == nullptr && shown(QStringLiteral("fullscreenIconStrip")) == nullptr;
    }));
    EXPECT_EQ(currentPage(), QStringLiteral("a_4"));
}

} // namespace

namespace {

// A location's notifications tab, as the location screens embed it.
class LocationNotificationsScreen : public NotificationListScreen
{
protected:
    // Makes no view model: the view gets only the location's id. Its answers have to be registered
    // beforehand with answerLocation() and answerHistory().
    void open()
    {
        ASSERT_TRUE(screen.load(QStringLiteral("screens/locationnotifications/LocationNotificationsView.qml"),
                                {{QStringLiteral("locationId"), QStringLiteral("room-301")}}))
            << screen.errors().toStdString();
    }
    // The answer is built once, at the call, unlike that for the user's list. An empty list gives
    // {"locationIdToNotifications":{"room-301":[]}}, whose key must match the locationId passed in
    // open().
    void answerLocation(const ordered_json &list)
    {
        app.backend.on("POST", "/notifications/bylocation",
                       FakeAnswer::json(QByteArray::fromStdString(
                           ordered_json{{"locationIdToNotifications", {{"room-301", list}}}}.dump())));
    }
    // The history is a bare array, without the map by location that wraps the active list.
    void answerHistory(const ordered_json &list)
    {
        app.backend.on("GET", "/history/location/room-301", FakeAnswer::json(QByteArray::fromStdString(list.dump())));
    }
};

TEST_F(LocationNotificationsScreen, AnEmptyLocationSaysSoAboveTheHistoryButtonWhichAsksOnlyWhenPressed)
{
    answerLocation(ordered_json::array());
    answerHistory(ordered_json::array());
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("noActiveNotifications")) != nullptr; }));
    ASSERT_TRUE(shown(QStringLiteral("showFullHistory")));
    // A smaller y in the scene is higher on the screen.
    EXPECT_LT(shown(QStringLiteral("noActiveNotifications"))->mapToScene(QPointF(0, 0)).y(),
              shown(QStringLiteral("showFullHistory"))->mapToScene(QPointF(0, 0)).y());
    EXPECT_EQ(app.backend.count("GET", "/history/location/room-301"), 0);

    ASSERT_TRUE(screen.click(QStringLiteral("showFullHistory")));
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("noLocationNotifications")) != nullptr; }));
    EXPECT_EQ(shown(QStringLiteral("showFullHistory")), nullptr);
    // Opening the tab and pressing the button cost one history request in total.
    EXPECT_EQ(app.backend.count("GET", "/history/location/room-301"), 1);

    // Counted while shown, given back when the tab goes.
    auto locations = MultipleLocationNotificationsRepo::acquire();
    // The test's own acquire() is a hold on the repo and not on a room, so the one reference to
    // room-301 is the tab's.
    EXPECT_EQ(locations->referenceCountOf(QStringLiteral("room-301")), 1);
    // Unloading here makes the drop of the count visible while the repo is still held; TearDown
    // calls unload() once more.
    screen.unload();
    EXPECT_EQ(locations->referenceCountOf(QStringLiteral("room-301")), 0);
    locations->release();
}

TEST_F(LocationNotificationsScreen, RowsShowWithoutTheirLocationAndTheHistoryUnderItsHeadingNewestFirst)
{
    // A row of a room inside the location names its room.
    ordered_json inner = testsupport::notificationListItem("r2", 1, 2);
    // Differs from the tab's room-301, which is what makes the row show its room; r1 keeps the
    // helper's own location.
    inner["locId"] = "room-301b";
    inner["loc"] = "Room 301B";
    answerLocation(ordered_json::array({testsupport::notificationListItem("r1", 1, 1), inner}));
    // Given with the older one first, so the order checked below is the view's work: h2 at 09:00
    // stands above h1 at 08:00.
    answerHistory(ordered_json::array(
        {{{"id", "h1"}, {"categoryId", "14"}, {"type", 1}, {"time", "2024-03-05T08:00:00Z"}, {"title", "Older"}},
         {{"id", "h2"}, {"categoryId", "14"}, {"type", 99}, {"time", "2024-03-05T09:00:00Z"}, {"title", "Newer"}}}));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("notificationRow_r1")) != nullptr; }));
    for (QQuickItem *child : itemsBelow(shown(QStringLiteral("notificationRow_r1")))) {
        // A row without this label passes too; what matters is that none is visible.
        if (child->objectName() == QStringLiteral("locationLabelName"))
            EXPECT_FALSE(child->isVisible());
    }
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("notificationRow_r2")) != nullptr; }));
    bool named = false;
    for (QQuickItem *child : itemsBelow(shown(QStringLiteral("notificationRow_r2"))))
        named |= child->objectName() == QStringLiteral("locationLabelName") && child->isVisible()
                 && child->property("text").toString() == QStringLiteral("Room 301B");
    EXPECT_TRUE(named);
    ASSERT_TRUE(screen.click(QStringLiteral("showFullHistory")));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("historyRow_h1")) && shown(QStringLiteral("historyRow_h2")); }));
    EXPECT_TRUE(shown(QStringLiteral("fullNotificationHistory")));
    EXPECT_LT(shown(QStringLiteral("historyRow_h2"))->mapToScene(QPointF(0, 0)).y(),
              shown(QStringLiteral("historyRow_h1"))->mapToScene(QPointF(0, 0)).y());

    QTest::qWait(300); // the rows' arrival
    ASSERT_TRUE(screen.click(QStringLiteral("historyRow_h1")));
    EXPECT_TRUE(waitFor([&] {
        // The type in the route follows the entry's kind: h1, sent with type 1, opens as
        // labreport.
        return NavigationMgr::instance().router().location().startsWith(QStringLiteral("/notifications/h1?type=labreport"));
    })) << NavigationMgr::instance().router().location().toStdString();
    // A kind this program does not know (h2's) opens its details too.
    ASSERT_TRUE(screen.click(QStringLiteral("historyRow_h2")));
    EXPECT_TRUE(waitFor([&] {
        return NavigationMgr::instance().router().location().startsWith(QStringLiteral("/notifications/h2?"));
    })) << NavigationMgr::instance().router().location().toStdString();
}

// The keyboard alone walks both lists of a long tab: Tab reaches each list,
// Down moves row by row, each row on screen as it is reached, and Enter or
// Space opens the row it is on.
TEST_F(LocationNotificationsScreen, TheKeyboardWalksEveryRowOfBothListsAndOpensOne)
{
    // The minutes run from 50 for r0 down to 37 for r13, so newest first gives the rows in the
    // order of their numbers.
    ordered_json rows = ordered_json::array();
    for (int i = 0; i < 14; ++i)
        rows.push_back(testsupport::notificationListItem(QStringLiteral("r%1").arg(i), 1, 50 - i));
    answerLocation(rows);
    ordered_json history = ordered_json::array();
    // From 08:59 for h0 down to 08:48 for h11, with the minute padded to two digits, so this list
    // too is in the order of its numbers.
    for (int i = 0; i < 12; ++i)
        history.push_back({{"id", QStringLiteral("h%1").arg(i).toStdString()}, {"categoryId", "14"}, {"type", 1},
                           {"time", QStringLiteral("2024-03-05T08:%1:00Z").arg(59 - i, 2, 10, QLatin1Char('0')).toStdString()},
                           {"title", QStringLiteral("Past %1").arg(i).toStdString()}});
    answerHistory(history);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("notificationRow_r0")) != nullptr; }));
    QTest::qWait(300); // the rows' arrival

    // The window's area in scene coordinates, taken once, as the test does not resize the window.
    const QRectF onScreen(QPointF(0, 0), QSizeF(screen.window()->size()));
    const auto focused = [&] {
        QQuickItem *item = screen.window()->activeFocusItem();
        return item ? item->objectName() : QString();
    };
    // The focused row must lie wholly inside the window, so focus on a row that is still cut off
    // at an edge does not count until the list has scrolled.
    const auto seen = [&] {
        QQuickItem *item = screen.window()->activeFocusItem();
        return item && onScreen.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
    };
    // Presses Tab up to 8 times and not at all if the focus is there already. The limit turns an
    // unreachable item into a failure instead of an endless loop.
    const auto tabTo = [&](const QString &name) {
        for (int i = 0; i < 8 && focused() != name; ++i)
            QTest::keyClick(screen.window(), Qt::Key_Tab);
        return focused() == name;
    };

    ASSERT_TRUE(tabTo(QStringLiteral("notificationRow_r0"))) << focused().toStdString();
    for (int i = 1; i < 14; ++i) {
        SCOPED_TRACE(i);
        QTest::keyClick(screen.window(), Qt::Key_Down);
        // Checked at once, as the focus moves with the key press, while the scrolling that follows
        // is waited for on the next line.
        ASSERT_EQ(focused(), QStringLiteral("notificationRow_r%1").arg(i));
        ASSERT_TRUE(waitFor(seen));
    }
    // The focus is on r13, the last of 14 rows, so Down must neither wrap around nor leave the
    // list.
    QTest::keyClick(screen.window(), Qt::Key_Down);
    EXPECT_EQ(focused(), QStringLiteral("notificationRow_r13")) << "the last row stays";
    QTest::keyClick(screen.window(), Qt::Key_Up);
    EXPECT_EQ(focused(), QStringLiteral("notificationRow_r12"));
    QTest::keyClick(screen.window(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] {
        return NavigationMgr::instance().router().location().startsWith(QStringLiteral("/notifications/r12?"));
    })) << NavigationMgr::instance().router().location().toStdString();

    // Tab leaves the list for the history's button, which Space presses.
    ASSERT_TRUE(tabTo(QStringLiteral("showFullHistory"))) << focused().toStdString();
    QTest::keyClick(screen.window(), Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("historyRow_h0")) != nullptr; }));
    QTest::qWait(300);
    ASSERT_TRUE(tabTo(QStringLiteral("historyRow_h0"))) << focused().toStdString();
    for (int i = 1; i < 12; ++i) {
        SCOPED_TRACE(i);
        QTest::keyClick(screen.window(), Qt::Key_Down);
        ASSERT_EQ(focused(), QStringLiteral("historyRow_h%1").arg(i));
        ASSERT_TRUE(waitFor(seen));
    }
    // Enter was tried in the first list; here Space has to open the row, the last of the 12.
    QTest::keyClick(screen.window(), Qt::Key_Space);
    EXPECT_TRUE(waitFor([&] {
        return NavigationMgr::instance().router().location().startsWith(QStringLiteral("/notifications/h11?"));
    })) << NavigationMgr::instance().router().location().toStdString();

    // Shift+Tab goes back into the active list at the row left last.
    for (int i = 0; i < 8 && !focused().startsWith(QStringLiteral("notificationRow_")); ++i)
        QTest::keyClick(screen.window(), Qt::Key_Backtab);
    // Up moved the focus from r13 to r12 before the list was left, so the list has to remember
    // that row and not start again at r0.
    EXPECT_EQ(focused(), QStringLiteral("notificationRow_r12"));
    EXPECT_TRUE(waitFor(seen));
}

} // namespace

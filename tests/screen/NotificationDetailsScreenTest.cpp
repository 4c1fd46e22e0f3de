/*
 * Drives the notification details page, the worklist and the full-screen alert view through their
 * real QML, with a fake HTTP back end giving the answers. One fixture loads the details view alone
 * around a view model that it builds itself. The other signs in, loads the whole application
 * window and moves through it by route, and the full-screen fixture builds on that one with a list
 * of active alerts. A test first registers its answers, then opens a screen, waits for a visible
 * state, sends mouse or key events, and checks the items shown, the route, or the requests the
 * back end received. Answers have to be in place before the step that asks for them, and a later
 * registration for the same method and path takes over from the earlier one.
 */
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/RouteEntry.h"
#include "repositories/UserNotificationsRepo.h"
#include "screens/notificationcontent/NotificationContentVM.h"
#include "screens/notificationdetails/NotificationDetailsVM.h"
#include "screens/profiles/QuestionDialogVM.h"
#include "support/ScreenTester.h"
#include "support/ServerBackedApp.h"
#include "support/UserNotificationsAnswer.h"
#include "support/WaitFor.h"

#include <QAccessible>
#include <QPointer>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

using nlohmann::ordered_json;
using testsupport::FakeAnswer;
using testsupport::waitFor;

namespace {

// The body carries the id n1 while the routes use n1_3. Other tests make bodies for their own
// alerts by replacing the exact text "id":"n1", so a change of spacing or id here would leave
// those replacements without effect. The tags in title and message are there for the plain-text
// checks.
const QByteArray simpleText =
    R"({"baseData":{"id":"n1","categoryId":"22","type":0,"title":"<b>Bed exit</b>","locationId":"room-1",)"
    R"("locationName":"Room 101","locationType":4,"time":"2026-03-05T08:15:30Z"},)"
    R"("message":"<i>Patient</i> left the bed without help. Please check on her and raise the rails before you go.","patientName":"Ana Ruiz"})";

// The details screen with its view model against the fake back end over HTTP.
class NotificationDetailsScreen : public ::testing::Test
{
protected:
    // Registers what each test of the lone page needs, except the details answer, which open()
    // adds because it differs from test to test.
    void SetUp() override
    {
        // The back end has to run before a page asks it for anything; a failed start ends the test
        // here, before its body runs.
        ASSERT_TRUE(app.start());
        app.backend.on("GET", "/history/simple-text/n1_3", FakeAnswer::json(simpleText));
        app.backend.on("POST", "/notifications/n1_3/updates", FakeAnswer::statusOnly(200));
        // The default history is a single update with locationLevel -1. The history sheet test
        // counts on both facts: one row in the list, and no choice of levels.
        app.backend.on("GET", "/history/updates/n1_3",
                       FakeAnswer::json(R"({"updates":[{"locationLevel":-1,"update":{"id":"n1","status":0,)"
                                        R"("time":"2026-03-05T08:15:30Z","source":1}}]})"));
    }
    // QML errors are read before the unload, while the screen still has them. The view model is
    // disposed after the unload because the loaded view holds a plain pointer to it; vm is null
    // when a test stopped before open() built it.
    void TearDown() override
    {
        EXPECT_EQ(screen.errors(), QString());
        screen.unload();
        if (vm)
            vm->dispose();
    }
    // Builds the view model for n1_3 and loads the view around it, then returns once the page has
    // settled. It returns void because the ASSERT macros can be used only in functions that do.
    void open(const QByteArray &details, bool popOnClose = true)
    {
        // Registered before the view model exists, so that its first request for the details
        // already finds this answer.
        app.backend.on("GET", "/notifications/n1_3/details", FakeAnswer::json(details));
        vm = std::make_unique<NotificationDetailsVM>(NotificationDetailsArgs{
            .notificationId = QStringLiteral("n1_3"), .type = NotificationType::simpletext, .popOnClose = popOnClose});
        ASSERT_TRUE(screen.load(QStringLiteral("screens/notificationdetails/NotificationDetailsView.qml"),
                                {{QStringLiteral("vm"), QVariant::fromValue<QObject *>(vm.get())}}))
            << screen.errors().toStdString();
        // The actions and the message come from two separate requests, which may finish in either
        // order, so both have to be in before a test looks at buttons or texts.
        ASSERT_TRUE(waitFor([&] { return vm->optionsState().hasData() && vm->isContentLoaded(); }));
        // A rendered frame lays the items out, which gives the widths and positions that shown()
        // and the order checks read.
        ASSERT_TRUE(screen.renderFrame());
    }
    // A missing item, a hidden one and one laid out with no width all count as not shown, so a
    // test can ask about a button that was never created.
    bool shown(const char *objectName) const
    {
        QQuickItem *item = screen.findItem(QString::fromLatin1(objectName));
        return item && item->isVisible() && item->width() > 0;
    }
    // The item has to exist, since there is no check for null here; ask shown() first where that
    // is in doubt.
    bool enabled(const char *objectName) const
    {
        return screen.findItem(QString::fromLatin1(objectName))->isEnabled();
    }
    // Reads the text as set on the item, tags included, whether or not the item is visible. The
    // item has to exist.
    QString textOf(const char *objectName) const
    {
        return screen.find(QString::fromLatin1(objectName))->property("text").toString();
    }

    // Members are destroyed in reverse order: the screen goes first, then the view model it shows,
    // and the application with its back end last.
    testsupport::ServerBackedApp app;
    std::unique_ptr<NotificationDetailsVM> vm;
    testsupport::ScreenTester screen;
};

// Three of the four actions are offered, so escalate, which the answer leaves out, has to be
// missing from the row rather than disabled.
TEST_F(NotificationDetailsScreen, TheRowHoldsTheOfferedActionsInTheirOrder)
{
    open(R"({"actions":{"accept":true,"reset":true,"complete":true},"activeState":1,"escalationLevel":1})");
    for (const char *key : {"closeButton", "resetButton", "completeButton", "acceptButton"})
        EXPECT_TRUE(shown(key)) << key;
    EXPECT_FALSE(shown("escalateButton"));
    // x() is relative to the parent item, so the comparison holds for buttons that lie in the same
    // row.
    const auto x = [&](const char *key) { return screen.findItem(QString::fromLatin1(key))->x(); };
    EXPECT_LT(x("closeButton"), x("resetButton"));
    EXPECT_LT(x("resetButton"), x("completeButton"));
    EXPECT_LT(x("completeButton"), x("acceptButton"));
    // With activeState 1, escalationLevel 1 and nothing said about who accepted, the status line
    // falls to its level case.
    EXPECT_EQ(textOf("latestStatusText"), QStringLiteral("Level"));
    // Outside texts are plain: tags stay visible as typed.
    EXPECT_EQ(textOf("notificationTitle"), QStringLiteral("<b>Bed exit</b>"));
    // The text property would read the same under rich text, so the format is checked as well;
    // only PlainText makes sure the tags are drawn as characters.
    EXPECT_EQ(screen.find(QStringLiteral("notificationTitle"))->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(screen.find(QStringLiteral("notificationMessage"))->property("textFormat").toInt(), int(Qt::PlainText));
}

TEST_F(NotificationDetailsScreen, APageOfTheFullScreenViewHasNoCloseAndNoActionWithoutOptions)
{
    // popOnClose is false, which takes the close button away. The empty actions object removes the
    // other four, and with no state, level or acceptance given the status line has nothing to show
    // but its fallback.
    open(R"({"actions":{}})", false);
    for (const char *key : {"closeButton", "resetButton", "completeButton", "escalateButton", "acceptButton"})
        EXPECT_FALSE(shown(key)) << key;
    EXPECT_EQ(textOf("latestStatusText"), QStringLiteral("Status Unknown"));
}

TEST_F(NotificationDetailsScreen, APressedButtonIsDisabledWhileItsActionRunsAndTheOthersStayUsable)
{
    // Two actions are offered so that one can run while the other is checked. The acceptedCount of
    // 3 also covers the plural, beside the single user in the status cases.
    open(R"({"actions":{"accept":true,"escalate":true},"acceptedCount":3})");
    EXPECT_EQ(textOf("latestStatusText"), QStringLiteral("Accepted by 3 users"));
    // Takes over from the immediate 200 of SetUp. The answer comes 500 ms late, which keeps the
    // action running long enough for the disabled button and its busy sign to be seen.
    app.backend.on("POST", "/notifications/n1_3/updates", FakeAnswer::statusOnly(200).after(500));
    ASSERT_TRUE(screen.click(QStringLiteral("acceptButton")));
    ASSERT_TRUE(waitFor([&] { return !enabled("acceptButton"); }));
    EXPECT_TRUE(shown("acceptButtonBusy"));
    EXPECT_TRUE(enabled("escalateButton"));
    // The limit of 3000 ms leaves ample room for the 500 ms delay. The button comes back because
    // this page was not closed by the success.
    ASSERT_TRUE(waitFor([&] { return enabled("acceptButton"); }, 3000));
    EXPECT_FALSE(shown("acceptButtonBusy"));
}

// One row of the status table: the details answer to serve, and what the status line has to show
// for it.
struct StatusCase
{
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char *name;
    const char *details;
    const char *text;
    const char *icon; // none: no icon
    // When true, the test also expects the badge to read 1.
    bool levelBadge;
};

// Adds a parameter to the page fixture, so that each case runs with a fresh back end, view model
// and screen.
class NotificationStatusLine : public NotificationDetailsScreen, public ::testing::WithParamInterface<StatusCase>
{
};

TEST_P(NotificationStatusLine, ShowsTheFirstCaseThatApplies)
{
    open(GetParam().details);
    EXPECT_EQ(textOf("latestStatusText"), QString::fromLatin1(GetParam().text));
    // The icon item is looked up for cases without an icon too: it has to exist and be hidden, not
    // be absent.
    QQuickItem *icon = screen.findItem(QStringLiteral("latestStatusIcon"));
    if (GetParam().icon) {
        // A hidden icon is compared as an empty name, so an item that still holds the right name
        // but is not visible fails the check.
        EXPECT_EQ(icon->isVisible() ? icon->property("name").toString() : QString(), QString::fromLatin1(GetParam().icon));
    } else {
        EXPECT_FALSE(icon->isVisible());
    }
    EXPECT_EQ(shown("escalationLevelBadge"), GetParam().levelBadge);
    // The case with a badge has escalationLevel 0 and expects the text 1: levels count from 0 in
    // the answer and from 1 on the page. The text is read from the badge's first child.
    if (GetParam().levelBadge)
        EXPECT_EQ(screen.findItem(QStringLiteral("escalationLevelBadge"))->childItems().value(0)->property("text").toString(),
                  QStringLiteral("1"));
    EXPECT_EQ(textOf("viewHistoryText"), QStringLiteral("View History"));
}

// The table fixes the order of the cases. An activeState of 2 reads Undeliverable both with level
// -1 and with level 1, so it comes before the level. An acceptedCount of 1 wins over level 0,
// while a count of 0 is no acceptance and falls through to the level. The closing lambda names the
// tests after the cases, such as ShowsTheFirstCaseThatApplies/OneUser.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotificationStatusLine,
    ::testing::Values(
        StatusCase{"Inactive", R"({"actions":{},"activeState":3,"escalationLevel":-1})", "Inactive", nullptr, false},
        StatusCase{"UndeliverableOutranksInactive", R"({"actions":{},"activeState":2,"escalationLevel":-1})",
                   "Undeliverable", "cancel_schedule_send", false},
        StatusCase{"UndeliverableOutranksALevel", R"({"actions":{},"activeState":2,"escalationLevel":1})",
                   "Undeliverable", "cancel_schedule_send", false},
        StatusCase{"OneUser", R"({"actions":{},"acceptedCount":1,"escalationLevel":0})", "Accepted by 1 user",
                   "check_circle_outline", false},
        StatusCase{"NoUserYetShowsTheLevel", R"({"actions":{},"acceptedCount":0,"escalationLevel":0})", "Level",
                   nullptr, true}),
    [](const ::testing::TestParamInfo<StatusCase> &info) { return std::string(info.param.name); });

TEST_F(NotificationDetailsScreen, TheStatusLineOpensTheHistorySheet)
{
    // A name without a count gives the short text Accepted by, and the chip beside it carries the
    // user.
    open(R"({"actions":{},"acceptedBy":"nurse.two"})");
    EXPECT_EQ(textOf("latestStatusText"), QStringLiteral("Accepted by"));
    EXPECT_TRUE(shown("acceptedByChip"));
    ASSERT_TRUE(screen.click(QStringLiteral("notificationHistoryButton")));
    // The list is looked up anew on each try, because it may not exist until the sheet is built,
    // and its rows come only with the history answer.
    ASSERT_TRUE(waitFor([&] {
        QObject *list = screen.find(QStringLiteral("historyList"));
        return list && list->property("count").toInt() == 1;
    }));
    // The single update has level -1, so there are no levels to choose between and the choice
    // stays hidden while the summary button is there.
    EXPECT_TRUE(shown("historySummaryButton"));
    EXPECT_FALSE(shown("historyLevelChoice"));
    // The content asks for 68 % of the window; the sheet stops at the
    // toolkit's default limit, 9/16.
    QObject *sheet = screen.find(QStringLiteral("historySheet"));
    // A position of 1 means the sheet has slid in completely; the height is measured only then.
    ASSERT_TRUE(waitFor([&] { return sheet->property("position").toReal() == 1; }));
    const qreal windowHeight = screen.window()->height();
    // For a window 800 high the limit is 450, where 68 % would give 544, so the half pixel of
    // tolerance tells the two apart without trouble.
    EXPECT_NEAR(sheet->property("height").toReal(), windowHeight * 9 / 16, 0.5) << windowHeight;
}

} // namespace

namespace {

TEST_F(NotificationDetailsScreen, TheContentEndsAboveTheStatusLineInANarrowWindow)
{
    open(R"({"actions":{"accept":true}})");
    // The window and the loaded root item are resized separately, so the layout at 420 does not
    // depend on the root following its window.
    screen.window()->resize(420, 800);
    qobject_cast<QQuickItem *>(screen.root())->setSize(QSizeF(420, 800));
    // Items are laid out as a frame is prepared, and a text wrapped to a new width changes its
    // height, which moves what lies below it. Positions are therefore read after two frames.
    ASSERT_TRUE(screen.renderFrame());
    ASSERT_TRUE(screen.renderFrame());
    QQuickItem *message = screen.findItem(QStringLiteral("notificationMessage"));
    QQuickItem *line = screen.findItem(QStringLiteral("notificationHistoryButton"));
    // Both edges are taken in scene coordinates, since y() values of items under different parents
    // cannot be compared.
    const qreal messageBottom = message->mapToScene(QPointF(0, message->height())).y();
    const qreal lineTop = line->mapToScene(QPointF(0, 0)).y();
    EXPECT_LE(messageBottom, lineTop) << "message " << message->height() << " lines " << message->property("lineCount").toInt();
    // Below 600 the card fills the width, without margin or round corners.
    QQuickItem *card = screen.findItem(QStringLiteral("notificationDetailsCard"));
    EXPECT_EQ(card->mapToScene(QPointF(0, 0)), QPointF(0, 0));
    EXPECT_EQ(card->width(), 420);
}

TEST_F(NotificationDetailsScreen, TheHistoryOffersTheLevelsFoundAndStartsAtTheHighest)
{
    // Takes over from the single update of SetUp and has to be registered before the history is
    // opened. The two updates differ in locationLevel, 3 and 4, which is what makes the choice of
    // levels appear.
    app.backend.on("GET", "/history/updates/n1_3",
                   FakeAnswer::json(R"({"updates":[)"
                                    R"({"locationLevel":3,"update":{"id":"n1_3","status":12,"time":"2026-03-05T08:15:30Z","source":1}},)"
                                    R"({"locationLevel":4,"update":{"id":"n1_4","status":14,"time":"2026-03-05T08:16:30Z","source":1}}]})"));
    open(R"({"actions":{}})");
    ASSERT_TRUE(screen.click(QStringLiteral("notificationHistoryButton")));
    ASSERT_TRUE(waitFor([&] { return shown("historyLevelChoice"); }));
    QObject *choice = screen.find(QStringLiteral("historyLevelChoice"));
    // One entry for each level found: 3 and 4 give two. The sheet starts at the higher, 4, which
    // is shown as Room.
    EXPECT_EQ(choice->property("count").toInt(), 2);
    EXPECT_EQ(choice->property("displayText").toString(), QStringLiteral("Room"));
    // Of the two updates just one belongs to the chosen level, so a count of 2 here would mean
    // that the list is not filtered.
    ASSERT_TRUE(waitFor([&] { return screen.find(QStringLiteral("historyList"))->property("count").toInt() == 1; }));
}

} // namespace

namespace {

// The details page in the application's window, pushed by its location as a
// tapped row or toast pushes it, with the user's notifications (`active`) at
// the fake back end.
class NotificationDetailsInApp : public ::testing::Test
{
protected:
    // The answers are registered before the sign-in and the window, both of which may start
    // requests.
    void SetUp() override
    {
        auto &backend = app.backend;
        // The handler builds its answer from the fields at the time of the request. A test can
        // therefore change active or accepted after this point, and the next fetch of the list
        // brings the change.
        backend.on("GET", "/notifications/my", [this](const testsupport::FakeRequest &) {
            return FakeAnswer::json(QByteArray::fromStdString(
                ordered_json{{"associatedNotifications", active}, {"acceptedNotifications", accepted}}.dump()));
        });
        backend.on("GET", "/history/simple-text/n1_3", FakeAnswer::json(simpleText));
        backend.on("GET", "/notifications/n1_3/details", FakeAnswer::json(R"({"actions":{"accept":true},"activeState":0})"));
        // Requests that no test has registered get a 404, so a page that asks for something
        // unexpected sees a failure rather than waiting for an answer.
        backend.setFallback([](const testsupport::FakeRequest &) { return FakeAnswer::statusOnly(404); });
        ASSERT_TRUE(app.startSignedIn(QStringLiteral("nurse.one")));
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
    }
    // The errors are collected over the whole test, and a QML warning from any page visited fails
    // it here. They are read before the unload for the same reason as in the other fixture.
    void TearDown() override
    {
        EXPECT_EQ(screen.errors(), QString());
        screen.unload();
    }

    // The router belongs to the one NavigationMgr instance, the same one that the window under
    // test follows.
    AppRouter &router() const { return NavigationMgr::instance().router(); }
    // Searches the visible items of the window and answers null when there is none. Several pages
    // can hold a button of the same name, so the search goes by visibility and not by name alone.
    QQuickItem *shown(const QString &objectName) const
    {
        QQuickItem *item = testsupport::ScreenTester::findVisible(screen.window()->contentItem(), objectName);
        return item && item->width() > 0 ? item : nullptr;
    }
    // A click on the visible, enabled item of this name.
    bool click(const QString &objectName)
    {
        QQuickItem *item = shown(objectName);
        // False tells the caller that nothing was pressed, because the item is hidden, has no
        // width or is disabled.
        if (!item || !item->isEnabled())
            return false;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        // The event goes to the window at the item's centre, as a real press would, so an item
        // lying above would take it. True means that the click was sent, not that this item
        // received it.
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        return true;
    }
    // Opens a details page as a toast does, and answers its view model.
    NotificationDetailsVM *openDetails(const QString &location)
    {
        NavigationMgr::instance().goToPath(location, true);
        RouteEntry *entry = router().currentEntry();
        // Null when there is no entry or when the route led to another kind of page. The page's
        // entry hands out the view model and it may go away with the page, which is why tests that
        // outlive the page keep it in a QPointer.
        return entry ? qobject_cast<NotificationDetailsVM *>(entry->viewModel()) : nullptr;
    }
    // Counts the posts for n1_3 whose whole query is newStatus= and the given number; a query with
    // further parameters would not match.
    int statusesSent(const char *status) const
    {
        int n = 0;
        for (const auto &r : app.backend.requestsTo("POST", "/notifications/n1_3/updates"))
            n += r.query == QByteArray("newStatus=") + status;
        return n;
    }

    // The application is declared before the screen and so is destroyed after it.
    testsupport::ServerBackedApp app;
    testsupport::ScreenTester screen;
    // The list starts with the alert a1, which the test that covers a details page opens full
    // screen.
    ordered_json active = ordered_json::array({testsupport::notificationListItem(QStringLiteral("a1"), 1, 0)});
    ordered_json accepted = ordered_json::array();
};

TEST_F(NotificationDetailsInApp, ALateSuccessOnACoveredPageLeavesThePageAboveItAndGoesBackOnceOnTop)
{
    // Remembered before the push, so the end of the test can tell that Accept returned to just
    // this place.
    const QString below = router().location();
    // The QPointer turns null if the view model is deleted, which lets the test ask later whether
    // the covered page survived.
    QPointer<NotificationDetailsVM> details = openDetails(QStringLiteral("/notifications/n1_3?type=simpletext"));
    ASSERT_TRUE(details);
    const QString detailsLocation = router().location();
    ASSERT_TRUE(waitFor([&] { return details->isContentLoaded() && shown(QStringLiteral("acceptButton")); }));

    // A slow network: a full-screen alert covers the page while Accept runs.
    app.backend.on("POST", "/notifications/n1_3/updates", FakeAnswer::statusOnly(200).after(400));
    ASSERT_TRUE(click(QStringLiteral("acceptButton")));
    // Makes sure the action is running before the alert is pushed; otherwise the page might be
    // covered before Accept had begun, and nothing late would be tested.
    ASSERT_TRUE(waitFor([&] { return details->busyActions() != 0; }));
    NavigationMgr::instance().goToPath(QStringLiteral("/fullscreen?notificationId=a1&unlockDevice=false"), true);
    ASSERT_TRUE(router().location().startsWith(QStringLiteral("/fullscreen"))) << router().location().toStdString();
    // No busy action means that the success has arrived while the page lies covered. This is the
    // moment at which a wrong step back would remove the alert above it.
    ASSERT_TRUE(waitFor([&] { return details->busyActions() == 0; }, 5000));
    ASSERT_EQ(statusesSent("7"), 1);
    // Nothing is expected to happen, so there is no state to wait for; 100 ms of running events
    // gives a wrong navigation the time to show.
    QTest::qWait(100);
    EXPECT_TRUE(router().location().startsWith(QStringLiteral("/fullscreen"))) << router().location().toStdString();
    // The covered page has to be alive still, since the user comes back to it below.
    EXPECT_TRUE(details && !details->isDisposed());

    // Back on the details page, a success leaves it.
    ASSERT_TRUE(NavigationMgr::instance().goBack());
    ASSERT_EQ(router().location(), detailsLocation);
    // The full-screen view has an acceptButton of its own. Once its carousel is out of sight, the
    // click below can reach only the one on the details page.
    ASSERT_TRUE(waitFor([&] { return !shown(QStringLiteral("fullscreenCarousel")); }));
    ASSERT_TRUE(click(QStringLiteral("acceptButton")));
    EXPECT_TRUE(waitFor([&] { return router().location() == below; }, 5000)) << router().location().toStdString();
    // One post from the covered page and one from the page on top; each press sent a single
    // request.
    EXPECT_EQ(statusesSent("7"), 2);
}

// The nurse presses Accept and leaves the page before the answer: a refusal
// is still told, by the window.
TEST_F(NotificationDetailsInApp, AnAcceptThatFailsAfterThePageWasLeftIsStillTold)
{
    QPointer<NotificationDetailsVM> details = openDetails(QStringLiteral("/notifications/n1_3?type=simpletext"));
    ASSERT_TRUE(details);
    ASSERT_TRUE(waitFor([&] { return details->isContentLoaded() && shown(QStringLiteral("acceptButton")); }));
    // Only newStatus=7, the one Accept sends, is refused, and 400 ms late. Other statuses posted
    // to the same path succeed at once, so they cannot cause the message the test waits for.
    app.backend.on("POST", "/notifications/n1_3/updates", [](const testsupport::FakeRequest &r) {
        return r.query == "newStatus=7" ? FakeAnswer::text("busy", 503).after(400) : FakeAnswer::statusOnly(200);
    });
    ASSERT_TRUE(click(QStringLiteral("acceptButton")));
    // The back end has to have the request before the page is left; otherwise leaving could come
    // first and the failure would never arise.
    ASSERT_TRUE(waitFor([&] { return statusesSent("7") == 1; }));
    ASSERT_TRUE(NavigationMgr::instance().goBack());
    // A deleted view model and one that is disposed but still in memory both count as left.
    ASSERT_TRUE(waitFor([&] { return !details || details->isDisposed(); }));

    // Looked up in the window and not on the page, which is gone by now. Without a snackbar the
    // text is empty, so the wait goes on.
    const auto snackbar = [&] {
        QObject *text = screen.find(QStringLiteral("snackbarText"));
        return text ? text->property("text").toString() : QString();
    };
    EXPECT_TRUE(waitFor([&] { return snackbar() == QStringLiteral("Unable to accept the notification"); }, 4000))
        << snackbar().toStdString();
}

// Opened as a toast opens it, the page's header shows the room whole in the
// 1024-pixel window, also after the window was narrowed and widened again.
// A short title makes the header's first, unsized layout narrow, and a long
// room name needs more than a share of it.
TEST_F(NotificationDetailsInApp, TheHeaderShowsTheRoomWholeWhereItFits)
{
    // One header to lay out. A null patient leaves the field out of the answer altogether, while
    // an empty title is sent as an empty string.
    struct Case
    {
        const char *id;
        const char *title;
        const char *patient;
        const char *room;
    };
    // The cases cover a title without a patient, a patient without a title, and both beside a room
    // name long enough to compete for the space.
    const Case cases[] = {{"t1_3", "Fall", nullptr, "Room 301"},
                          {"t2_3", "", "Ana Ruiz", "Room 301"},
                          {"t3_3", "Bed exit", "Ana Ruiz", "Room 301, North Wing, Cardiology"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        ordered_json content = {{"baseData",
                                 {{"id", c.id},
                                  {"categoryId", "22"},
                                  {"type", 0},
                                  {"title", c.title},
                                  {"locationId", "room-301"},
                                  {"locationName", c.room},
                                  {"locationType", 4},
                                  {"time", "2026-03-05T08:15:30Z"}}},
                                {"message", "Please come"}};
        if (c.patient)
            content["patientName"] = c.patient;
        const QByteArray id(c.id);
        // Each case has its own id and its own answers, so that a page opened earlier cannot
        // supply the content of a later one.
        app.backend.on("GET", "/history/simple-text/" + id, FakeAnswer::json(QByteArray::fromStdString(content.dump())));
        app.backend.on("GET", "/notifications/" + id + "/details", FakeAnswer::json(R"({"actions":{"accept":true},"activeState":0})"));
        // The size is set before the page opens, because the header's first layout is part of what
        // is tested.
        screen.window()->resize(1024, 720);
        ASSERT_TRUE(openDetails(QStringLiteral("/notifications/%1?type=simpletext").arg(QString::fromLatin1(c.id))));

        // Finds the location label inside the visible header, and only when its text is the full
        // name of the room. That is not enough by itself: a shortened label keeps its full text
        // property, so truncated is checked separately below.
        const auto room = [&]() -> QQuickItem * {
            QQuickItem *header = shown(QStringLiteral("notificationHeader"));
            QQuickItem *name = header ? testsupport::ScreenTester::findVisible(header, QStringLiteral("locationLabelName")) : nullptr;
            return name && name->property("text").toString() == QString::fromUtf8(c.room) ? name : nullptr;
        };
        ASSERT_TRUE(waitFor([&] { return room() != nullptr; }));
        // The second 1024 is not a repeat: it catches a label that was squeezed at 420 and did not
        // get its width back.
        for (const int width : {1024, 420, 1024}) {
            SCOPED_TRACE(width);
            screen.window()->resize(width, 720);
            ASSERT_TRUE(screen.renderFrame());
            // The layout may need more than one frame after a resize, so the check is repeated for
            // up to 3000 ms. The -1 in the message stands for a label that was not found.
            EXPECT_TRUE(waitFor([&] { return room() && !room()->property("truncated").toBool(); }, 3000))
                << "room label " << (room() ? room()->width() : -1.0) << " wide";
        }
    }
}

// From the keyboard alone: Tab reaches the worklist, the arrows walk its rows
// past the headings, each row named with its state, Enter opens the row it is
// on, Enter accepts the alert there, and Escape leaves the page again.
TEST_F(NotificationDetailsInApp, TheKeyboardOpensAWorklistRowAcceptsItAndEscapeLeavesIt)
{
    // Alerts at level 3, which the user may accept.
    active = ordered_json::array({testsupport::notificationListItem(QStringLiteral("a1_3"), 1, 0),
                                  testsupport::notificationListItem(QStringLiteral("a2_3"), 1, 5)});
    // An alert the user has already accepted. It goes into the second list, which gives the
    // worklist a second heading for the arrows to pass over.
    ordered_json mine = testsupport::notificationListItem(QStringLiteral("m1_3"), 1, 9);
    mine["activeState"] = 1;
    accepted.push_back(mine);
    // Only a1_3 gets content, details and an answer to updates. The other rows would meet the 404
    // of SetUp, so the test has to be on a1_3 before it presses Enter.
    app.backend.on("GET", "/history/simple-text/a1_3",
                   FakeAnswer::json(QByteArray(simpleText).replace(R"("id":"n1")", R"("id":"a1_3")")));
    app.backend.on("GET", "/notifications/a1_3/details", FakeAnswer::json(R"({"actions":{"accept":true},"activeState":0})"));
    app.backend.on("POST", "/notifications/a1_3/updates", FakeAnswer::statusOnly(200));
    NavigationMgr::instance().goToPath(QStringLiteral("/notifications"));
    // The row of the accepted alert comes from the second list, so once it is shown the answer
    // with both lists has arrived.
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("notificationRow_m1_3")); }));
    QTest::qWait(300); // the rows' arrival
    const auto focusedName = [&] {
        QQuickItem *item = screen.window()->activeFocusItem();
        return item ? item->objectName() : QString();
    };
    // The focus may be on the list or on something inside it, so the check climbs from the focused
    // item through its parents.
    const auto inList = [&] {
        for (QQuickItem *at = screen.window()->activeFocusItem(); at; at = at->parentItem())
            if (at->objectName() == QStringLiteral("notificationList"))
                return true;
        return false;
    };
    // The row the keyboard is on, by its ring, and what a screen reader hears of it.
    const auto current = [&] {
        // The first row found with its ring wins, and an empty string means that no row has it.
        for (const char *id : {"a1_3", "a2_3", "m1_3"}) {
            QQuickItem *row = shown(QStringLiteral("notificationRow_") + QLatin1String(id));
            if (row && row->property("keyboardCurrent").toBool())
                return QString::fromLatin1(id);
        }
        return QString();
    };
    // Asks for the name through the accessibility interface of the focused item, the way a screen
    // reader does; empty when the item offers none.
    const auto spoken = [&] {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(screen.window()->activeFocusItem());
        return face ? face->text(QAccessible::Name) : QString();
    };
    // Tab is pressed until the focus is in the list. The bound of 12 turns a list that cannot be
    // reached into a failed check instead of an endless loop.
    for (int i = 0; i < 12 && !inList(); ++i)
        QTest::keyClick(screen.window(), Qt::Key_Tab);
    ASSERT_TRUE(inList()) << focusedName().toStdString();
    // a2_3 is made with 5 and a1_3 with 0 as the last argument, and the later one leads although
    // the answer lists a1_3 first.
    EXPECT_EQ(current(), QStringLiteral("a2_3")) << "the newest first, the heading passed over";
    EXPECT_EQ(spoken(), QStringLiteral("Nurse call a2_3, Awaiting Response, Room 301"));
    // Down goes from a2_3 to a1_3 and then, over the heading, to m1_3; Up returns to a1_3, the row
    // prepared for opening.
    QTest::keyClick(screen.window(), Qt::Key_Down);
    EXPECT_EQ(current(), QStringLiteral("a1_3"));
    QTest::keyClick(screen.window(), Qt::Key_Down);
    EXPECT_EQ(current(), QStringLiteral("m1_3")) << "the second heading passed over";
    EXPECT_EQ(spoken(), QStringLiteral("Nurse call m1_3, Accepted, Room 301"));
    QTest::keyClick(screen.window(), Qt::Key_Up);
    ASSERT_EQ(current(), QStringLiteral("a1_3"));

    QTest::keyClick(screen.window(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return router().location().startsWith(QStringLiteral("/notifications/a1_3")); }))
        << router().location().toStdString();
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("acceptButton")) != nullptr; }));
    for (int i = 0; i < 12 && focusedName() != QStringLiteral("acceptButton"); ++i)
        QTest::keyClick(screen.window(), Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("acceptButton"));
    QTest::keyClick(screen.window(), Qt::Key_Return);
    // The page may post other statuses to the same path, so the query is searched for newStatus=7
    // instead of counting the requests.
    EXPECT_TRUE(waitFor([&] {
        for (const auto &r : app.backend.requestsTo("POST", "/notifications/a1_3/updates"))
            if (r.query == "newStatus=7")
                return true;
        return false;
    }));
    // Escape has to end at the worklist itself; the comparison is exact, so a location with
    // anything added would fail.
    QTest::keyClick(screen.window(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return router().location() == QStringLiteral("/notifications"); }))
        << router().location().toStdString();
}

// The details fail to load once: the page says so, asks again by itself,
// and offers Accept once they come.
TEST_F(NotificationDetailsInApp, DetailsThatFailedToLoadAreAskedAgainUntilTheActionsCome)
{
    // Counts the requests for the details. The handler refers to it by reference, so the checks
    // below see the current number.
    int asked = 0;
    app.backend.on("GET", "/notifications/n1_3/details", [&](const testsupport::FakeRequest &) {
        return ++asked == 1 ? FakeAnswer::text("down", 503) : FakeAnswer::json(R"({"actions":{"accept":true},"activeState":0})");
    });
    QPointer<NotificationDetailsVM> details = openDetails(QStringLiteral("/notifications/n1_3?type=simpletext"));
    ASSERT_TRUE(details);
    // The error state has to be seen first; without this wait a quick second answer could hide
    // that the first request failed.
    ASSERT_TRUE(waitFor([&] { return details->optionsState().hasError(); }));
    EXPECT_FALSE(shown(QStringLiteral("acceptButton")));
    // The test does nothing to cause the second request. The 8000 ms leave room for the page's own
    // pause before it asks again.
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("acceptButton")) != nullptr; }, 8000));
    // One failure and one success. A third request would mean that the page goes on asking after
    // the actions have come.
    EXPECT_EQ(asked, 2);
}

TEST_F(NotificationDetailsInApp, AWorklistRowOfAnUnknownTypeOpensItsDetailsSaysSoAndCanBeAccepted)
{
    ordered_json row = testsupport::notificationListItem(QStringLiteral("u1_3"), 1, 5);
    row["type"] = 99; // a type newer than this version
    // Added to the list before the navigation below, so the worklist can show the row beside a1.
    active.push_back(row);
    app.backend.on("GET", "/notifications/u1_3/details", FakeAnswer::json(R"({"actions":{"accept":true},"activeState":0})"));
    app.backend.on("POST", "/notifications/u1_3/updates", FakeAnswer::statusOnly(200));
    NavigationMgr::instance().goToPath(QStringLiteral("/notifications"));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("notificationRow_u1_3")); }));
    QTest::qWait(300); // the row's arrival
    ASSERT_TRUE(click(QStringLiteral("notificationRow_u1_3")));
    ASSERT_TRUE(waitFor([&] { return router().location().startsWith(QStringLiteral("/notifications/u1_3")); }))
        << router().location().toStdString();
    // The number 99 has no name of its own and turns into the unknown type in the location. The
    // whole string is compared, so the two flags that a press on a row adds are fixed here as
    // well.
    EXPECT_EQ(router().location(),
              QStringLiteral("/notifications/u1_3?type=swaggerGeneratedUnknown&unlockDevice=true&isUserAction=true"));
    auto *details = qobject_cast<NotificationDetailsVM *>(router().currentEntry()->viewModel());
    ASSERT_TRUE(details) << router().currentEntry()->screen().toStdString();

    // The page says it cannot show this type, and the nurse can still
    // accept the alert: it has been shown as far as it can be.
    const auto onPage = [&](const char *name) {
        return testsupport::ScreenTester::findVisible(shown(QStringLiteral("NotificationDetailsView")),
                                                      QString::fromLatin1(name));
    };
    ASSERT_TRUE(waitFor([&] { return onPage("unknownNotificationType") && onPage("acceptButton"); }));
    EXPECT_EQ(onPage("unknownNotificationType")->property("text").toString(), QStringLiteral("Unknown notification type"));
    // Since the location already carries a type, even an unknown one, the page has no reason to
    // ask the back end for it.
    EXPECT_EQ(app.backend.count("GET", "/history/get-type/u1_3"), 0) << "the row told the type";
    ASSERT_TRUE(click(QStringLiteral("acceptButton")));
    EXPECT_TRUE(waitFor([&] {
        for (const auto &r : app.backend.requestsTo("POST", "/notifications/u1_3/updates"))
            if (r.query == "newStatus=7")
                return true;
        return false;
    }));
}


// The full-screen view over these active alerts (level 3), each with its
// text and an Accept, opened on the first.
class FullscreenInApp : public NotificationDetailsInApp
{
protected:
    // Replaces the list of active alerts by count new ones, f1_3, f2_3 and so on, and returns when
    // the first page shows its text and its Accept. The count has to be at least 1, because the
    // route names f1_3.
    void openFullscreen(int count, const QByteArray &details = R"({"actions":{"accept":true},"activeState":0})")
    {
        active = ordered_json::array();
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("f%1_3").arg(i + 1);
            ids.append(id);
            // The remainder keeps the last argument between 0 and 59 whatever the count: alert 61,
            // with i at 60, starts again at 0.
            active.push_back(testsupport::notificationListItem(id, 1, i % 60));
            // Puts the alert's own id into the shared body, so "id":"n1" becomes "id":"f1_3" for
            // the first alert.
            app.backend.on("GET", "/history/simple-text/" + id.toUtf8(),
                           FakeAnswer::json(QByteArray(simpleText).replace(R"("id":"n1")", R"("id":")" + id.toUtf8() + '"')));
            app.backend.on("GET", "/notifications/" + id.toUtf8() + "/details", FakeAnswer::json(details));
        }
        const std::shared_ptr<UserNotificationsRepo> repo = UserNotificationsRepo::acquire();
        // The list was fetched before with other alerts, and changing active does not reach the
        // application by itself; the repository has to fetch again.
        repo->queueNotificationRefresh();
        ASSERT_TRUE(waitFor([&] {
            const auto &state = repo->notificationsState.value();
            return state.hasData() && state.data()->activeNotifications().size() == qsizetype(count);
        }));
        // Pairs with the acquire above, so the test gives up its use of the repository before the
        // view opens.
        repo->release();
        NavigationMgr::instance().goToPath(QStringLiteral("/fullscreen?notificationId=f1_3&unlockDevice=false"), true);
        ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("fullscreenCarousel")) != nullptr; }, 5000));
        // Buttons and message come from separate requests, so both are awaited; the tests can then
        // press keys at once.
        ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("acceptButton")) && shown(QStringLiteral("notificationMessage")); }, 5000));
    }
    // A page asks for its content when it is built, so the number of these requests tells whether
    // an alert's page has been built.
    int contentAsked(const QString &id) const
    {
        return int(app.backend.requestsTo("GET", "/history/simple-text/" + id.toUtf8()).size());
    }

    // Filled by openFullscreen(), which appends and does not clear, so a test opens the view once.
    QStringList ids;
};

// Tab walks the page shown only, and the control it reaches is always on
// screen, so a Space acts on what is seen.
TEST_F(FullscreenInApp, TabStaysOnThePageShown)
{
    openFullscreen(3);
    // The page next to the one shown has to be built already; before that there would be nothing
    // off screen for Tab to stray into.
    ASSERT_TRUE(waitFor([&] { return contentAsked(QStringLiteral("f2_3")) > 0; }, 5000));
    QTest::qWait(300);
    const QRectF onScreen(QPointF(0, 0), QSizeF(screen.window()->size()));
    // Without this count the test would pass when Tab reaches nothing at all, since the loop would
    // then check nothing.
    int reached = 0;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        QTest::keyClick(screen.window(), Qt::Key_Tab);
        QQuickItem *focused = screen.window()->activeFocusItem();
        if (!focused || focused == screen.window()->contentItem())
            continue;
        ++reached;
        // The centre is tested and not the whole rectangle, so a control that touches the edge
        // still counts as on screen.
        const QRectF at = focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
        EXPECT_TRUE(onScreen.contains(at.center()))
            << focused->objectName().toStdString() << " at " << at.x() << "," << at.y();
    }
    EXPECT_GT(reached, 0) << "Tab reaches the page shown";
}

// Tab and Shift+Tab walk the same controls in turn, round after round: the
// carousel is no stop of its own, and coming back to the page starts at its
// first action, not the one left last.
TEST_F(FullscreenInApp, TabWalksEveryActionInTurnRoundAfterRound)
{
    openFullscreen(3, R"({"actions":{"accept":true,"escalate":true,"reset":true,"complete":true},"activeState":0})");
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("escalateButton")) != nullptr; }));
    QObject *carousel = screen.find(QStringLiteral("fullscreenCarousel"));
    QVariant current;
    // Functions written in QML take and return QVariant when called from C++, so both the index
    // and the result are wrapped in one.
    QMetaObject::invokeMethod(carousel, "itemAt", Q_RETURN_ARG(QVariant, current),
                              Q_ARG(QVariant, carousel->property("currentIndex")));
    // The id is read from the carousel and not taken to be f1_3, so the test does not depend on
    // the order of the pages.
    const QString shownId = current.value<QObject *>()->property("notificationId").toString();

    // Each stop as "name@page", the page left out for the view's own controls.
    // Without a broker the lost-connection banner comes up in its own time;
    // its button is the window's, not the view's, and is passed over.
    const auto walk = [&](Qt::Key key, int steps) {
        QStringList reached;
        // The banner's button is not counted as a stop, so up to twice as many presses are allowed
        // to collect the wanted number.
        for (int i = 0; i < 2 * steps && reached.size() < steps; ++i) {
            QTest::keyClick(screen.window(), key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QQuickItem *focused = screen.window()->activeFocusItem();
            if (focused && focused->objectName() == QStringLiteral("connectionBannerDismiss"))
                continue;
            QString page;
            // Climbs from the focused control to the nearest parent with a notificationId. The
            // button for the way back has none, which gives fullscreenBack@ with nothing after the
            // sign.
            for (QQuickItem *at = focused; at && page.isEmpty(); at = at->parentItem())
                page = at->property("notificationId").toString();
            reached.append((focused ? focused->objectName() : QStringLiteral("(none)")) + '@' + page);
        }
        return reached.join(' ').toStdString();
    };
    const QString on = '@' + shownId;
    // The six stops of one round: the way back, the history, then the four actions in the order of
    // their row.
    const QStringList round = {QStringLiteral("fullscreenBack@"), "notificationHistoryButton" + on, "resetButton" + on,
                               "completeButton" + on, "escalateButton" + on, "acceptButton" + on};
    // The view opens on its way back; Tab goes on from there.
    const QStringList forward = round.mid(1) + round.mid(0, 1);
    // Twelve steps are two full rounds, so a control that is skipped or visited twice in the
    // second round shows up too. The walk ends on the way back, where the next one starts.
    EXPECT_EQ(walk(Qt::Key_Tab, 12), (forward + forward).join(' ').toStdString());
    // From the way back, back round the same stops.
    const QStringList back = {round[5], round[4], round[3], round[2], round[1], round[0]};
    EXPECT_EQ(walk(Qt::Key_Backtab, 12), (back + back).join(' ').toStdString());

    // Paged on, Tab at once: the page sliding in has the stops, the one
    // sliding out none.
    const int from = carousel->property("currentIndex").toInt();
    // Turns towards a side that has a page: right from the first, left from any other.
    QTest::keyClick(screen.window(), from == 0 ? Qt::Key_Right : Qt::Key_Left);
    // Read without waiting, because the index has to change with the key press itself while the
    // pages are still sliding.
    const int to = carousel->property("currentIndex").toInt();
    ASSERT_NE(to, from);
    QMetaObject::invokeMethod(carousel, "itemAt", Q_RETURN_ARG(QVariant, current), Q_ARG(QVariant, to));
    const QString next = '@' + current.value<QObject *>()->property("notificationId").toString();
    const std::string stops = walk(Qt::Key_Tab, 6);
    // Six steps make one round. The page left behind must not appear in it at all, while the new
    // page has to appear at least once.
    EXPECT_EQ(QString::fromStdString(stops).count(on), 0) << stops;
    EXPECT_GT(QString::fromStdString(stops).count(next), 0) << stops;
}

// Each stop shows the focus plainly, the history opens from the keyboard
// and its own controls show it too; the focus stays on the alert's control
// as alerts come, and follows to the same control of the page turned to.
TEST_F(FullscreenInApp, TheFocusIsMarkedAndStaysOnTheControlAsAlertsComeAndPagesTurn)
{
    // An empty history is enough here, since the test is about the sheet's controls and not its
    // rows.
    app.backend.on("GET", "/history/updates/f1_3", FakeAnswer::json(R"({"updates":[]})"));
    openFullscreen(3);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("notificationHistoryButton")) != nullptr; }));
    const auto focused = [&] { return screen.window()->activeFocusItem(); };
    // A border two wide round the control: its own ring, or its background's.
    const auto marked = [](QQuickItem *item) {
        // The border of a QML rectangle is an object with its own width. An item without such a
        // property gives null and counts as not ringed.
        const auto ringed = [](QObject *by) {
            QObject *border = by ? by->property("border").value<QObject *>() : nullptr;
            return border && border->property("width").toInt() == 2;
        };
        // The ring may be a visible child of the control; if none is found, the border of the
        // control's background decides.
        for (QQuickItem *child : item->childItems())
            if (child->isVisible() && ringed(child))
                return true;
        return ringed(item->property("background").value<QObject *>());
    };
    // The view opens on its way back.
    ASSERT_EQ(focused()->objectName(), QStringLiteral("fullscreenBack"));
    QTest::keyClick(screen.window(), Qt::Key_Tab);
    ASSERT_EQ(focused()->objectName(), QStringLiteral("notificationHistoryButton"));
    EXPECT_TRUE(marked(focused()));
    // One step back, so that the ring of the way back is checked after it was reached by key as
    // well.
    QTest::keyClick(screen.window(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused()->objectName(), QStringLiteral("fullscreenBack"));
    EXPECT_TRUE(marked(focused()));
    QTest::keyClick(screen.window(), Qt::Key_Tab);
    QTest::keyClick(screen.window(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("historyAllButton")) != nullptr; }));
    QTest::qWait(300); // the sheet's arrival
    QStringList inSheet;
    // Three steps inside the sheet. Only controls whose names start with history have to show the
    // ring, and the list of names is kept for the message when the expected button was not among
    // them.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(screen.window(), Qt::Key_Tab);
        inSheet << focused()->objectName();
        if (focused()->objectName().startsWith(QStringLiteral("history")))
            EXPECT_TRUE(marked(focused())) << focused()->objectName().toStdString();
    }
    EXPECT_TRUE(inSheet.contains(QStringLiteral("historyAllButton"))) << inSheet.join(' ').toStdString();
    // Escape closes the sheet and not the view under it, which the focus returning to the history
    // button confirms.
    QTest::keyClick(screen.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("historyAllButton")) == nullptr; }));
    EXPECT_TRUE(waitFor([&] { return focused() && focused()->objectName() == QStringLiteral("notificationHistoryButton"); }))
        << "the focus is back where the sheet was opened";

    // On the alert's Accept, a more urgent alert comes before it.
    for (int i = 0; i < 6 && focused()->objectName() != QStringLiteral("acceptButton"); ++i)
        QTest::keyClick(screen.window(), Qt::Key_Tab);
    ASSERT_EQ(focused()->objectName(), QStringLiteral("acceptButton"));
    QObject *carousel = screen.find(QStringLiteral("fullscreenCarousel"));
    // Pages are compared by id from here on, because an alert put in front shifts the indexes: a
    // page at 0 would then be at 1.
    const auto pageId = [&](int index) {
        QVariant item;
        QMetaObject::invokeMethod(carousel, "itemAt", Q_RETURN_ARG(QVariant, item), Q_ARG(QVariant, index));
        return item.value<QObject *>()->property("notificationId").toString();
    };
    // The nearest parent with an id is the page that holds the focus; empty when the focus is on
    // one of the view's own controls.
    const auto focusedPage = [&] {
        for (QQuickItem *at = focused(); at; at = at->parentItem())
            if (!at->property("notificationId").toString().isEmpty())
                return at->property("notificationId").toString();
        return QString();
    };
    const QString shownBefore = pageId(carousel->property("currentIndex").toInt());
    ASSERT_EQ(focusedPage(), shownBefore);
    // The new alert is made with 9 where the others have 1, and its content and details are
    // registered before the refresh that brings it in.
    active.insert(active.begin(), testsupport::notificationListItem(QStringLiteral("f0_3"), 9, 0));
    app.backend.on("GET", "/history/simple-text/f0_3", FakeAnswer::json(QByteArray(simpleText).replace(R"("id":"n1")", R"("id":"f0_3")")));
    app.backend.on("GET", "/notifications/f0_3/details", FakeAnswer::json(R"({"actions":{"accept":true},"activeState":0})"));
    const std::shared_ptr<UserNotificationsRepo> repo = UserNotificationsRepo::acquire();
    repo->queueNotificationRefresh();
    // The three alerts from the opening and the new one.
    ASSERT_TRUE(waitFor([&] { return carousel->property("count").toInt() == 4; }));
    repo->release();
    // The focus could be lost shortly after the pages were rearranged, so the events run on for
    // 100 ms before it is checked.
    QTest::qWait(100);
    EXPECT_EQ(pageId(carousel->property("currentIndex").toInt()), shownBefore) << "the page shown stays";
    ASSERT_TRUE(focused());
    EXPECT_EQ(focused()->objectName(), QStringLiteral("acceptButton"));
    EXPECT_EQ(focusedPage(), shownBefore);

    // A page turned: the same control of the page shown has the focus.
    const int at = carousel->property("currentIndex").toInt();
    // There are four pages now. From index 1 the key goes right to 2, and from the last, 3, it
    // goes left to 2.
    QTest::keyClick(screen.window(), at + 1 < 4 ? Qt::Key_Right : Qt::Key_Left);
    const QString turnedTo = pageId(carousel->property("currentIndex").toInt());
    ASSERT_NE(turnedTo, shownBefore);
    // The focus may follow after the turn, so the control and its page are awaited together; the
    // button's name alone would match the old page too.
    EXPECT_TRUE(waitFor([&] { return focused() && focused()->objectName() == QStringLiteral("acceptButton")
                                     && focusedPage() == turnedTo; }))
        << (focused() ? focused()->objectName().toStdString() : "(none)") << "@" << focusedPage().toStdString();
}

// The arrows page through the alerts wherever the focus is in the view.
TEST_F(FullscreenInApp, TheArrowsPageThroughTheAlerts)
{
    openFullscreen(3);
    // The view opens on its way back.
    ASSERT_EQ(screen.window()->activeFocusItem()->objectName(), QStringLiteral("fullscreenBack"));
    QObject *carousel = screen.find(QStringLiteral("fullscreenCarousel"));
    // Compared with where the view opened: Right has to add one to it, and Left has to come back
    // to the same index.
    const int at = carousel->property("currentIndex").toInt();
    QTest::keyClick(screen.window(), Qt::Key_Right);
    EXPECT_TRUE(waitFor([&] { return carousel->property("currentIndex").toInt() == at + 1; }));
    QTest::keyClick(screen.window(), Qt::Key_Left);
    EXPECT_TRUE(waitFor([&] { return carousel->property("currentIndex").toInt() == at; }));
}

// Thirty alerts: the page shown and the one beside it load, the others only
// when the nurse comes near them.
TEST_F(FullscreenInApp, OnlyThePageShownAndItsNeighboursAreBuilt)
{
    openFullscreen(30);
    // Gives pages that should not be built the time to ask for their content, which would raise
    // the count below.
    QTest::qWait(300);
    int built = 0;
    for (const QString &id : std::as_const(ids))
        built += contentAsked(id) > 0 ? 1 : 0;
    // At one end of the carousel there is a single neighbour, so no more than two of the thirty
    // may have asked.
    EXPECT_LE(built, 2);

    auto *carousel = shown(QStringLiteral("fullscreenCarousel"));
    const auto idAt = [&](int index) {
        QVariant page;
        QMetaObject::invokeMethod(carousel, "itemAt", Q_RETURN_ARG(QVariant, page), Q_ARG(QVariant, index));
        return page.value<QObject *>()->property("notificationId").toString();
    };
    // Indexes count from 0, so 9 is the tenth page. The ids are available before the pages have
    // asked for their content.
    const QString tenth = idAt(9), eleventh = idAt(10), twentieth = idAt(19);
    EXPECT_EQ(contentAsked(tenth), 0);
    // Jumps straight to index 9. The page there and the next one have to load, while the
    // twentieth, ten further on, stays unbuilt.
    ASSERT_TRUE(QMetaObject::invokeMethod(carousel, "showPage", Q_ARG(QVariant, 9)));
    EXPECT_TRUE(waitFor([&] { return contentAsked(tenth) > 0 && contentAsked(eleventh) > 0; }));
    EXPECT_EQ(contentAsked(twentieth), 0);
}

// A details page with its history sheet open, then a full-screen alert: the
// sheet goes at once, and the first press on the alert's Accept accepts it.
TEST_F(FullscreenInApp, AnAlertOverADetailsPageWithItsHistoryOpenTakesTheFirstPress)
{
    // Registered before the details page opens, so the sheet finds its answer.
    app.backend.on("GET", "/history/updates/n1_3", FakeAnswer::json(R"({"updates":[]})"));
    ASSERT_TRUE(openDetails(QStringLiteral("/notifications/n1_3?type=simpletext")));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("latestStatusText")) != nullptr; }));
    ASSERT_TRUE(click(QStringLiteral("latestStatusText")));
    QObject *sheet = screen.find(QStringLiteral("historySheet"));
    ASSERT_TRUE(sheet);
    // The sheet has to be fully open before the alert arrives; one still sliding in would be a
    // different case.
    ASSERT_TRUE(waitFor([&] { return sheet->property("opened").toBool(); }));

    openFullscreen(1);
    // Checked without a wait: by the time the alert's page is ready the sheet has to be gone, or
    // it could take the press that follows.
    EXPECT_FALSE(sheet->property("visible").toBool());
    app.backend.on("POST", "/notifications/f1_3/updates", FakeAnswer::statusOnly(200));
    // A single click and no second try, so a press spent on closing something else would leave the
    // back end without a request.
    ASSERT_TRUE(click(QStringLiteral("acceptButton")));
    EXPECT_TRUE(waitFor([&] { return app.backend.count("POST", "/notifications/f1_3/updates") > 0; }));
}

// A dialog left open on a configuration page is neither drawn over a
// full-screen alert nor reached by its keys, and is there again, as it was,
// once the alert has gone.
TEST_F(FullscreenInApp, ADialogLeftOpenWaitsUnderAFullScreenAlert)
{
    // The dialog's first answer sets this by reference, and it has to stay false to the end.
    bool answered = false;
    QuestionDialogVM::show({.title = QStringLiteral("Remove the level?"), .firstText = QStringLiteral("Remove"),
                            .onFirst = [&] { answered = true; }});
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("routeDialog")) != nullptr; }));

    openFullscreen(1);
    // The dialog must not be found among the visible items, although it has not been answered and
    // comes back later.
    EXPECT_EQ(shown(QStringLiteral("routeDialog")), nullptr);
    QQuickItem *focused = screen.window()->activeFocusItem();
    // Climbs from the focused item to the top of the window; with no focused item there is nothing
    // to check.
    for (QQuickItem *at = focused; at; at = at->parentItem())
        EXPECT_NE(at->objectName(), QStringLiteral("routeDialog")) << "the covered dialog keeps the keys";
    // Escape leaves the full-screen view, as its close does, and never
    // answers the dialog under it, which is back as it was.
    QTest::keyClick(screen.window(), Qt::Key_Escape);
    // Checked right after the key and again once the dialog is back, so an answer that arrives
    // late is caught as well.
    EXPECT_FALSE(answered);
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("routeDialog")) != nullptr; }));
    EXPECT_FALSE(answered);
}

// From the keyboard alone: Tab reaches the alert's Accept, Enter accepts,
// and Escape leaves the view.
TEST_F(FullscreenInApp, TheKeyboardAcceptsAndEscapeLeavesTheView)
{
    openFullscreen(2);
    // Both alerts accept updates, so it does not matter which of them is shown first.
    for (const QString &id : std::as_const(ids))
        app.backend.on("POST", "/notifications/" + id.toUtf8() + "/updates", FakeAnswer::statusOnly(200));
    for (int i = 0; i < 12; ++i) {
        // The focus is looked at before each Tab, so a view that already stands on Accept gets no
        // key that would move it on.
        QQuickItem *focused = screen.window()->activeFocusItem();
        if (focused && focused->objectName() == QStringLiteral("acceptButton"))
            break;
        QTest::keyClick(screen.window(), Qt::Key_Tab);
    }
    QQuickItem *focused = screen.window()->activeFocusItem();
    ASSERT_TRUE(focused && focused->objectName() == QStringLiteral("acceptButton"));
    QTest::keyClick(screen.window(), Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] {
        // Searches the posts to all paths, since the alert accepted may be either of the two.
        for (const auto &r : app.backend.requests())
            if (r.method == "POST" && r.query == "newStatus=7")
                return true;
        return false;
    }));

    QTest::keyClick(screen.window(), Qt::Key_Escape);
    // It is enough that the view is gone; which page lies under it is left open.
    EXPECT_TRUE(waitFor([&] { return !router().location().startsWith(QStringLiteral("/fullscreen")); }))
        << router().location().toStdString();
}

} // namespace

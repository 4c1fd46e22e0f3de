/*
 * Runs the announcement, system status and code alert screens inside the complete QML application,
 * with a local fake back end answering its requests. The shared fixture starts that back end,
 * points ApiMgr at it, loads the root QML and waits for the home dashboard; each test then goes to
 * a route and checks items looked up by objectName. Screens react asynchronously, so tests poll
 * for a condition before they check what depends on it. Answers that a screen requests on opening
 * have to be registered before the navigation. QML errors collected along the way fail the test at
 * teardown.
 */
#include "api/ApiMgr.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "pipeline/NotificationServiceMgr.h"
#include "support/AllServicesAt.h"
#include "support/FakeBackend.h"
#include "support/FixedTokenSource.h"
#include "support/ScopedNavigation.h"
#include "support/ScreenTester.h"
#include "support/UserNotificationsAnswer.h"
#include "support/WaitFor.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::FakeAnswer;
using testsupport::waitFor;

namespace {

// Announcements and code alerts are both posted to this path, so the tests count requests here to
// prove that one submission sends one POST.
const QByteArray postPath = "/consumer/simple-notification";

// The whole program's screens, signed in, every service at the fake back end.
class AnnouncementScreens : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order: the screen goes first, while the back end and the
    // navigation still exist.
    testsupport::ScopedNavigation navigation;
    testsupport::FakeBackend backend;
    testsupport::ScreenTester screen;

    // The order matters: the back end listens before its base URL is read, and the answers are
    // registered before the QML loads and can ask for them. A fatal failure here makes googletest
    // skip the test body, though TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen());
        ASSERT_TRUE(ApiMgr::instance()
                        .init(testsupport::allServicesAt(backend.baseUrl(), QStringLiteral("127.0.0.1"), QString()),
                              std::make_shared<testsupport::FixedTokenSource>())
                        .ok());
        backend.on("GET", "/notifications/my", FakeAnswer::json(testsupport::userNotificationsAnswer({}, {})));
        // Facility f1 has exactly one announcement, so tests that open it can look up a single
        // card and expect the title "Fire drill".
        backend.on("GET", "/public/announcements/f1",
                   FakeAnswer::json(R"([{"id":"a1","categoryId":"29","title":"Fire drill","message":"East wing",)"
                                    R"("time":"2026-03-05T10:00:00Z"}])"));
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
        // Waiting for the dashboard lets the start-up navigation settle, so that a later goToPath
        // starts from a finished screen.
        ASSERT_TRUE(waitFor([&] { return shown("HomeDashboardView"); }));
    }
    void TearDown() override { EXPECT_EQ(screen.errors(), QString()); }

    // Tells whether an item can really be seen. Opacity is not passed down to an item's own
    // opacity property, so a child of a fully transparent parent still reports 1; the walk up the
    // parents catches that. An item that is missing or has no width counts as not shown, which
    // makes this usable in polling before the item exists.
    bool shown(const char *objectName) const
    {
        QQuickItem *item = screen.findItem(QString::fromLatin1(objectName));
        if (!item)
            return false;
        for (QQuickItem *i = item; i; i = i->parentItem()) {
            if (!i->isVisible() || i->opacity() == 0)
                return false;
        }
        return item->width() > 0;
    }
    // The item has to exist already, since the lookup result is used directly; callers first wait
    // for the screen or for the item with shown().
    bool enabled(const char *objectName) const { return screen.findItem(QString::fromLatin1(objectName))->isEnabled(); }
    QString location() const { return navigation.router().location(); }
    // Goes to the path and waits until the named screen is visible. The assertion inside returns
    // only from this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test
    // as well.
    void open(const QString &path, const char *screenName)
    {
        navigation.mgr().goToPath(path);
        ASSERT_TRUE(waitFor([&] { return shown(screenName); })) << screenName;
    }
};

// --- Enterprise, facility and unit screens ----------------------------------

struct LocationCase
{
    // Route to open; the display name, where there is one, travels in the query.
    const char *path;
    const char *screen;
    const char *title;
    // True where both tabs can be found by their objectNames; where false, both lookups must
    // return null.
    bool tabKeys;
};

class LocationScreens : public AnnouncementScreens, public ::testing::WithParamInterface<LocationCase>
{
};

// Runs once for each LocationCase. The tab count and the initial index are the same at all levels;
// only the title and the presence of the tab names vary with the case.
TEST_P(LocationScreens, TwoTabsTheLabelAndTheKeysOfTheFacilityScreenOnly)
{
    const LocationCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open(QString::fromLatin1(c.path), c.screen));
    // The title arrives percent-decoded: the route with unitName=Ward%203 has to show "Ward 3".
    EXPECT_EQ(screen.find(QStringLiteral("locationTitle"))->property("name").toString(), QString::fromLatin1(c.title));
    auto *tabs = screen.find(QStringLiteral("locationTabs"));
    EXPECT_EQ(tabs->property("count").toInt(), 2);
    EXPECT_EQ(tabs->property("currentIndex").toInt(), 0);
    EXPECT_EQ(screen.find(QStringLiteral("publicAnnouncementsTab")) != nullptr, c.tabKeys);
    EXPECT_EQ(screen.find(QStringLiteral("notificationsTab")) != nullptr, c.tabKeys);
    EXPECT_TRUE(shown("LocationPublicAnnouncementsView"));
}

// The unit screen appears under two routes, /home/unit and /unit, and both must lead to
// UnitDetailsView.
INSTANTIATE_TEST_SUITE_P(
    EachLevel, LocationScreens,
    ::testing::Values(LocationCase{"/home/enterprise/e1?enterpriseName=Riverside", "EnterpriseDetailsView", "Riverside", false},
                      LocationCase{"/home/facility/f1?facilityName=North", "FacilityDetailsView", "North", true},
                      // Without a name the id stands in.
                      LocationCase{"/home/unit/u1", "UnitDetailsView", "u1", false},
                      LocationCase{"/unit/u1?unitName=Ward%203", "UnitDetailsView", "Ward 3", false}));

TEST_F(AnnouncementScreens, TheHeaderStaysFrom600WideAndNarrowerMovesAwayWhileTheListScrollsDown)
{
    // Builds a JSON array of 20 notices, with a comma before each one except the first, so the
    // list is long enough to scroll.
    QByteArray many = "[";
    for (int i = 0; i < 20; ++i)
        many += QByteArray(i ? "," : "") + R"({"id":"a","categoryId":"29","title":"Notice )" + QByteArray::number(i)
            + R"(","message":"m","time":"2026-03-05T10:00:00Z"})";
    backend.on("GET", "/public/announcements/u1", FakeAnswer::json(many + "]"));
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("/home/unit/u1"), "UnitDetailsView"));
    ASSERT_TRUE(waitFor([&] { return shown("announcementCard"); }));
    QObject *page = screen.find(QStringLiteral("UnitDetailsView"));
    QObject *list = screen.find(QStringLiteral("announcementList"));
    QQuickItem *header = screen.findItem(QStringLiteral("locationHeader"));
    // Sets the scroll position directly. The predicate that is always false turns waitFor into a
    // 300 ms pause that lets bindings and animations run, so the header is checked after it had
    // time to move.
    auto scrollTo = [&](qreal y) {
        list->setProperty("contentY", y);
        waitFor([] { return false; }, 300);
    };

    // 600 is the narrowest width at which the header is pinned. At this width a scroll to 400 must
    // leave its y at 0.
    screen.window()->resize(600, 800);
    ASSERT_TRUE(waitFor([&] { return page->property("headerPinned").toBool(); }));
    scrollTo(400);
    EXPECT_EQ(header->y(), 0);
    // Back to the top before narrowing, so that the next scroll to 400 is again a downward
    // movement.
    scrollTo(0);

    // One pixel below the limit the header is no longer pinned, and scrolling down moves it up by
    // exactly its own height, out of view.
    screen.window()->resize(599, 800);
    ASSERT_TRUE(waitFor([&] { return !page->property("headerPinned").toBool(); }));
    scrollTo(400);
    EXPECT_TRUE(waitFor([&] { return header->y() == -header->height(); }));
    // Any upward scroll brings it back whole.
    scrollTo(350);
    EXPECT_TRUE(waitFor([&] { return header->y() == 0; }));
}

// The keyboard reads the cards one by one: Tab reaches the list, Down walks
// the cards, the one reached in view and named by its title and message, and
// Tab leaves for the button that opens the form.
TEST_F(AnnouncementScreens, TheKeyboardWalksTheCardsAndLeavesForTheNewButton)
{
    // Here each notice has its own id and number, a0 "Notice 0" to a19 "Notice 19", so the spoken
    // name tells which card has the focus.
    QByteArray many = "[";
    for (int i = 0; i < 20; ++i)
        many += QByteArray(i ? "," : "") + R"({"id":"a)" + QByteArray::number(i) + R"(","categoryId":"29","title":"Notice )"
            + QByteArray::number(i) + R"(","message":"m","time":"2026-03-05T10:00:00Z"})";
    backend.on("GET", "/public/announcements/u1", FakeAnswer::json(many + "]"));
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("/home/unit/u1"), "UnitDetailsView"));
    ASSERT_TRUE(waitFor([&] { return shown("announcementCard"); }));
    // Gives the cards time to settle before keys are sent.
    QTest::qWait(300);
    QQuickItem *list = screen.findItem(QStringLiteral("announcementList"));
    const auto focus = [&] { return screen.window()->activeFocusItem(); };
    // True only when the focus is on something inside the list. If the list itself holds the focus
    // the result is false, because then no card has been reached yet.
    const auto inList = [&] {
        for (QQuickItem *at = focus(); at; at = at->parentItem())
            if (at == list)
                return at != focus();
        return false;
    };
    // Returns the name assistive technology would read for the focused item, or an empty string if
    // the item has no accessible interface.
    const auto spoken = [&] {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(focus());
        return face ? face->text(QAccessible::Name) : QString();
    };
    // The number of controls before the list is not fixed here, so Tab is pressed until a card has
    // the focus, at most 20 times so that a failure ends the loop.
    for (int i = 0; i < 20 && !inList(); ++i)
        QTest::keyClick(screen.window(), Qt::Key_Tab);
    ASSERT_TRUE(inList());
    EXPECT_EQ(spoken(), QStringLiteral("Notice 0, m"));
    // Card 0 has the focus, so 19 presses of Down end on card 19, the last one.
    for (int i = 0; i < 19; ++i)
        QTest::keyClick(screen.window(), Qt::Key_Down);
    EXPECT_EQ(spoken(), QStringLiteral("Notice 19, m"));
    // This first position is kept only for the failure message. The check below measures again on
    // each poll, since the list may still be scrolling the card into view.
    const QRectF at = focus()->mapRectToScene(QRectF(0, 0, focus()->width(), focus()->height()));
    EXPECT_TRUE(waitFor([&] {
        const QRectF now = focus()->mapRectToScene(QRectF(0, 0, focus()->width(), focus()->height()));
        // The whole card has to lie within the window, not just a part of it.
        return QRectF(QPointF(0, 0), QSizeF(screen.window()->size())).contains(now);
    })) << at.y();
    // One Tab leaves the list altogether instead of stepping to another card.
    QTest::keyClick(screen.window(), Qt::Key_Tab);
    EXPECT_EQ(focus()->objectName(), QStringLiteral("createNewAnnouncementFAB"));
}

TEST_F(AnnouncementScreens, TheAnnouncementsTabListsThemAndItsButtonOpensTheFormThatPostsOnce)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("/home/facility/f1?facilityName=North"), "FacilityDetailsView"));
    ASSERT_TRUE(waitFor([&] { return shown("announcementCard"); }));
    EXPECT_EQ(screen.find(QStringLiteral("announcementTitle"))->property("text").toString(), QStringLiteral("Fire drill"));
    // Plain text means that markup inside a title is displayed literally and not interpreted.
    EXPECT_EQ(screen.find(QStringLiteral("announcementTitle"))->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_FALSE(screen.find(QStringLiteral("relativeTimeText"))->property("text").toString().isEmpty());

    // The second tab, and back: the list is still there without a reload.
    ASSERT_TRUE(screen.click(QStringLiteral("notificationsTab")));
    EXPECT_TRUE(waitFor([&] { return !shown("announcementCard") && shown("LocationNotificationsView"); }));
    ASSERT_TRUE(screen.click(QStringLiteral("publicAnnouncementsTab")));
    EXPECT_TRUE(waitFor([&] { return shown("announcementCard"); }));
    // Still one request after switching tabs twice, which shows that the list was kept and not
    // fetched again.
    EXPECT_EQ(backend.count("GET", "/public/announcements/f1"), 1);

    ASSERT_TRUE(screen.click(QStringLiteral("createNewAnnouncementFAB")));
    ASSERT_TRUE(waitFor([&] { return shown("CreatePublicAnnouncementView"); }));
    EXPECT_EQ(location(), QStringLiteral("/create-announcement/f1"));
    // Create needs both fields: it is disabled with the form empty and stays so with only the
    // title filled in.
    EXPECT_FALSE(enabled("createAnnouncementButton"));
    ASSERT_TRUE(screen.setText(QStringLiteral("titleField"), QStringLiteral("Lift")));
    EXPECT_FALSE(enabled("createAnnouncementButton"));
    // Typed by hand; Tab then moves on to Create instead of typing a tab.
    auto *message = qobject_cast<QQuickItem *>(screen.find(QStringLiteral("messageField")));
    // Key events go to the focused item, so the field takes the focus before anything is typed.
    message->forceActiveFocus();
    screen.typeKeys(message, QStringLiteral("North lift only"));
    QTest::keyClick(screen.window(), Qt::Key_Tab);
    // The text is unchanged after Tab, so the key moved the focus and added no character.
    EXPECT_EQ(message->property("text").toString(), QStringLiteral("North lift only"));
    EXPECT_TRUE(screen.findItem(QStringLiteral("createAnnouncementButton"))->hasActiveFocus());
    EXPECT_TRUE(enabled("createAnnouncementButton"));
    EXPECT_TRUE(shown("createAnnouncementIcon"));
    EXPECT_FALSE(shown("createAnnouncementProgress"));

    // The answer is held back for 400 ms, which keeps the post in flight long enough to check the
    // busy state: button disabled, progress shown, icon hidden.
    backend.on("POST", postPath, FakeAnswer::statusOnly(200).after(400));
    ASSERT_TRUE(screen.click(QStringLiteral("createAnnouncementButton")));
    EXPECT_FALSE(enabled("createAnnouncementButton"));
    EXPECT_TRUE(shown("createAnnouncementProgress"));
    EXPECT_FALSE(shown("createAnnouncementIcon"));
    // A second click during the post. Its result is ignored on purpose; what counts is that the
    // back end has seen a single POST at the end.
    screen.click(QStringLiteral("createAnnouncementButton"));
    // Done, the form closes.
    ASSERT_TRUE(waitFor([&] { return location() == QStringLiteral("/home/facility/f1?facilityName=North"); }));
    EXPECT_EQ(backend.count("POST", postPath), 1);
}

TEST_F(AnnouncementScreens, AFailedPostKeepsTheFormWithWhatWasTyped)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("/create-announcement/f1"), "CreatePublicAnnouncementView"));
    // A 503 answer makes the post fail, after which the form must stay open with both texts intact
    // and allow another try.
    backend.on("POST", postPath, FakeAnswer::text("no", 503));
    ASSERT_TRUE(screen.setText(QStringLiteral("titleField"), QStringLiteral("Lift")));
    screen.find(QStringLiteral("messageField"))->setProperty("text", QStringLiteral("North lift only"));
    ASSERT_TRUE(screen.click(QStringLiteral("createAnnouncementButton")));
    // Both conditions are needed: the request may have arrived while the button is still busy, and
    // an enabled button alone would not show that a request was made.
    ASSERT_TRUE(waitFor([&] { return backend.count("POST", postPath) == 1 && enabled("createAnnouncementButton"); }));
    EXPECT_EQ(location(), QStringLiteral("/create-announcement/f1"));
    EXPECT_EQ(screen.find(QStringLiteral("titleField"))->property("text").toString(), QStringLiteral("Lift"));
    EXPECT_EQ(screen.find(QStringLiteral("messageField"))->property("text").toString(), QStringLiteral("North lift only"));
}

// --- System status ------------------------------------------------------------

struct StatusCase
{
    // Services reported as disconnected; empty means that everything is up.
    QList<SystemServiceType> down;
    QList<bool> crosses; // links 0 to 4, top to bottom
};

class StatusScreen : public AnnouncementScreens, public ::testing::WithParamInterface<StatusCase>
{
};

// Feeds the outage straight into the connection state that the screen listens to, so no real
// connection has to drop.
TEST_P(StatusScreen, CrossesMarkTheLinksOfTheServicesDown)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("/systemstatus"), "SystemStatusView"));
    auto &status = NotificationServiceMgr::instance().notificationService().connectionStateListenable();
    status.setValue(SystemConnectionStatusData{.disconnectedServices = GetParam().down});
    QObject *vm = screen.find(QStringLiteral("SystemStatusView"))->property("vm").value<QObject *>();
    // Waits until the view model has taken over the new list, judged by its length. With an empty
    // list this can hold at once.
    ASSERT_TRUE(waitFor([&] {
        return vm->property("disconnectedServices").toStringList().size() == GetParam().down.size();
    }));
    // Six stations in a row have five links between them, hence the two loop limits. The stations
    // must be visible whichever services are down.
    for (int station = 0; station < 6; ++station)
        EXPECT_TRUE(waitFor([&] { return shown(qPrintable(QStringLiteral("pipelineStation%1").arg(station))); }));
    // Compares with the expected state instead of waiting for a cross, so the same line covers
    // links that must have one and links that must not.
    for (int link = 0; link < 5; ++link)
        EXPECT_TRUE(waitFor([&] { return shown(qPrintable(QStringLiteral("pipelineCross%1").arg(link))) == GetParam().crosses[link]; }))
            << "link " << link;
    // Back up: every cross goes without leaving the screen.
    status.setValue(SystemConnectionStatusData{});
    for (int link = 0; link < 5; ++link)
        EXPECT_TRUE(waitFor([&] { return !shown(qPrintable(QStringLiteral("pipelineCross%1").arg(link))); }));
}

using S = SystemServiceType;
// mqtt alone crosses link 0 and unifiedconsumer alone link 3. topology and resource cross none,
// although two services are down. nats, notificationservice and mqtt together cross links 0, 1 and
// 2.
INSTANTIATE_TEST_SUITE_P(
    Outages, StatusScreen,
    ::testing::Values(StatusCase{{}, {false, false, false, false, false}},
                      StatusCase{{S::mqtt}, {true, false, false, false, false}},
                      StatusCase{{S::unifiedconsumer}, {false, false, false, true, false}},
                      StatusCase{{S::topology, S::resource}, {false, false, false, false, false}},
                      StatusCase{{S::nats, S::notificationservice, S::mqtt}, {true, true, true, false, false}}));

// --- Code alerts --------------------------------------------------------------

TEST_F(AnnouncementScreens, TheCodeAlertFormCascadesItsChoicesAndStaysBusyWhilePosting)
{
    // Two facilities with one unit each and no rooms, so at first the facility and unit choices
    // are open and the room choice is closed.
    backend.on("GET", "/topology/my",
               FakeAnswer::json(R"({"enterprise":{"id":"e1","name":"Riverside"},)"
                                R"("facilities":[{"id":"f1","name":"North"},{"id":"f2","name":"South"}],)"
                                R"("units":[{"id":"u1","facilityId":"f1","name":"Ward 1"},{"id":"u2","facilityId":"f2","name":"Ward 2"}],)"
                                R"("rooms":[],"roles":[]})"));
    // South's own answer brings a room, so the room choice can open after it. The 400 ms delay
    // leaves time to see the lower levels closed while the answer is pending.
    backend.on("GET", "/topology/myfacility/f2",
               FakeAnswer::json(R"({"facilities":[],"units":[{"id":"u2","facilityId":"f2","name":"Ward 2"}],)"
                                R"("rooms":[{"id":"r2","name":"201"}],"roles":[]})")
                   .after(400));
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("/codealert"), "CreateCodeAlertView"));
    ASSERT_TRUE(waitFor([&] { return shown("facilitySelect"); }));
    EXPECT_TRUE(enabled("facilitySelect"));
    EXPECT_TRUE(enabled("unitSelect"));
    // No rooms anywhere: that level cannot be opened.
    EXPECT_FALSE(enabled("roomSelect"));
    EXPECT_EQ(screen.find(QStringLiteral("facilitySelect"))->property("displayText").toString(),
              QStringLiteral("[Select Facility]"));
    EXPECT_FALSE(shown("facilitySelectClear"));
    EXPECT_EQ(screen.find(QStringLiteral("codeAlertHint"))->property("text").toString(), QStringLiteral("Select Alert Type"));
    EXPECT_FALSE(enabled("createCodeAlertButton"));

    ASSERT_TRUE(screen.click(QStringLiteral("facilitySelect")));
    // Entries count from 0, so entry 1 is the second facility, South.
    ASSERT_TRUE(waitFor([&] { return shown("facilitySelectEntry1"); }));
    ASSERT_TRUE(screen.click(QStringLiteral("facilitySelectEntry1")));
    ASSERT_TRUE(waitFor([&] {
        return screen.find(QStringLiteral("facilitySelect"))->property("displayText").toString() == QStringLiteral("South");
    }));
    EXPECT_TRUE(shown("facilitySelectClear"));
    // Until the facility's answer the lower levels are empty and closed.
    EXPECT_FALSE(enabled("unitSelect"));
    EXPECT_FALSE(enabled("roomSelect"));
    ASSERT_TRUE(waitFor([&] { return enabled("unitSelect") && enabled("roomSelect"); }));

    ASSERT_TRUE(screen.click(QStringLiteral("codeButton19")));
    // The hint changes from asking for an alert type to naming both choices, code and facility,
    // and only then can the alert be created.
    EXPECT_EQ(screen.find(QStringLiteral("codeAlertHint"))->property("text").toString(),
              QStringLiteral("Create Code Blue alert for South?"));
    EXPECT_TRUE(enabled("createCodeAlertButton"));

    // Delayed so that the clicks below fall while the post is still running.
    backend.on("POST", postPath, FakeAnswer::statusOnly(200).after(400));
    ASSERT_TRUE(screen.click(QStringLiteral("createCodeAlertButton")));
    EXPECT_FALSE(enabled("createCodeAlertButton"));
    EXPECT_TRUE(shown("createCodeAlertProgress"));
    // Choosing another code meanwhile neither frees the button nor posts again.
    ASSERT_TRUE(screen.click(QStringLiteral("codeButton20")));
    EXPECT_FALSE(enabled("createCodeAlertButton"));
    // Tries to post again while busy; the final count of 1 proves that it had no effect.
    screen.click(QStringLiteral("createCodeAlertButton"));
    ASSERT_TRUE(waitFor([&] { return location() != QStringLiteral("/codealert"); }));
    EXPECT_EQ(backend.count("POST", postPath), 1);
}

TEST_F(AnnouncementScreens, EachCodeButtonIsNamedByItsCodeToTheEyeAndToAssistiveTechnology)
{
    ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("/codealert"), "CreateCodeAlertView"));
    // The rings' colours in the order offered, each with its code's name.
    const std::pair<int, const char *> codes[] = {
        {26, "Code Black"}, {24, "Code Brown"}, {25, "Code Silver"}, {19, "Code Blue"},  {27, "Code Green"},
        {20, "Code Red"},   {23, "Code Pink"},  {22, "Code Orange"}, {21, "Code Yellow"},
    };
    // Each button is found by the category id in its objectName, and its accessible name, role and
    // tooltip are checked against the paired code name.
    for (const auto &[categoryId, name] : codes) {
        SCOPED_TRACE(name);
        QQuickItem *button = screen.findItem(QStringLiteral("codeButton%1").arg(categoryId));
        ASSERT_TRUE(button);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_TRUE(accessible);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromLatin1(name));
        EXPECT_EQ(accessible->role(), QAccessible::Button);

        // Pointed at, it says its name.
        QObject *tip = button->findChild<QObject *>(QStringLiteral("codeButtonToolTip"));
        ASSERT_TRUE(tip);
        // Moves the pointer to the button's centre, converted to window coordinates, since the
        // event is sent to the window and not to the item.
        QTest::mouseMove(screen.window(), button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        // The explicit limit of 3 seconds leaves room for a tooltip that opens only after a hover
        // delay.
        EXPECT_TRUE(waitFor([&] { return tip->property("visible").toBool(); }, 3000));
        EXPECT_EQ(tip->property("text").toString(), QString::fromLatin1(name));
    }
}

} // namespace

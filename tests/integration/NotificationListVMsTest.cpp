/*
 * Runs the notification view models (worklist, full screen pages, location section and location
 * history) against a real MQTT broker and a fake HTTP back end. A test fills the fixture's lists,
 * which the back end's handlers read when a request comes in, then publishes broker messages and
 * polls until the rows, flattened to strings, match. The publishing helpers change those lists
 * before they send, so that a pushed change and a later reload agree. Since loads and messages
 * arrive asynchronously, a test waits for a subscription or a loaded state before it relies on it.
 */
#include "api/ConnectionInfo.h"
#include "api/wire/UpdateStatusRecords.h"
#include "api/wire/WireJson.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/RouteEntry.h"
#include "pipeline/NotificationServiceMgr.h"
#include "repositories/MultipleLocationNotificationsRepo.h"
#include "repositories/UserNotificationsRepo.h"
#include "screens/activenotifications/ActiveNotificationsVM.h"
#include "screens/fullscreen/FullscreenNotificationVM.h"
#include "screens/locationnotifications/LocationActiveNotificationsVM.h"
#include "screens/locationnotifications/LocationHistoryNotificationsVM.h"
#include "support/AllServicesAt.h"
#include "support/AppTestEnvironment.h"
#include "support/BrokerLauncher.h"
#include "support/FakeBackend.h"
#include "support/MqttTestClient.h"
#include "support/QtPrinters.h"
#include "support/UserNotificationsAnswer.h"
#include "support/WaitFor.h"

#include <QHash>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;
using testsupport::FakeAnswer;
using testsupport::FakeRequest;
using testsupport::waitFor;
using S = HistoryNotificationStatus;

// Signed-in user. It forms the personal topic and is the default source of a status update, so an
// acceptance counts as the user's own unless a test names somebody else.
const QString me = QStringLiteral("nurse.one");
const QString room = QStringLiteral("room-301");

// A higher minute makes the entry newer, which decides the order among equal priorities. The
// location is written last and so replaces whatever the support helper put there.
ordered_json item(const QString &id, int priority, int minute, const QString &locId = room)
{
    ordered_json entry = testsupport::notificationListItem(id, priority, minute);
    entry["locId"] = locId.toStdString();
    return entry;
}

QStringList textList(const ordered_json &json)
{
    QStringList out;
    for (const ordered_json &e : json) {
        // Entries that are not strings are skipped, so a malformed id list gives a shorter result
        // instead of an exception.
        if (e.is_string())
            out << QString::fromStdString(e.get<std::string>());
    }
    return out;
}

// The rows a list model shows: "#active", "#accepted" for the headings, else
// the notification id with ":badge" when it has one.
QStringList rowsOf(const QAbstractItemModel &model)
{
    QStringList out;
    const auto roles = model.roleNames();
    // A model without headings or badges lacks these roles. The -1 marks that, and its rows are
    // then read as plain notifications without a badge.
    const int kind = roles.key("itemKind", -1);
    const int id = roles.key("notificationId");
    const int badge = roles.key("badge", -1);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        const QString k = kind >= 0 ? model.data(index, kind).toString() : QString();
        if (k == QStringLiteral("activeHeader")) {
            out << QStringLiteral("#active");
        } else if (k == QStringLiteral("acceptedHeader")) {
            out << QStringLiteral("#accepted");
        } else {
            QString text = model.data(index, id).toString();
            const QString b = badge >= 0 ? model.data(index, badge).toString() : QString();
            if (!b.isEmpty())
                text += QLatin1Char(':') + b;
            out << text;
        }
    }
    return out;
}

// Signed in, the notification service connected to a real broker, every
// service at the fake back end. The user's list answers `active` and
// `accepted`; location loads answer `atLocation`.
class NotificationListVMsTest : public ::testing::Test
{
protected:
    // The order matters: the back end must have its handlers, and the server and session must be
    // stored, before the app starts, because starting already loads lists and connects to the
    // broker.
    void SetUp() override
    {
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        ASSERT_TRUE(backend.listen());
        // The lists are read at request time, not when the handler is registered, so a test may
        // change them at any point and the next load sees the change.
        backend.on("GET", "/notifications/my", [this](const FakeRequest &) {
            ordered_json a = ordered_json::array(), b = ordered_json::array();
            for (const ordered_json &e : active)
                a.push_back(e);
            // Iterates by value on purpose: the accepted state is set on a copy and the stored
            // entry stays as the test wrote it.
            for (ordered_json e : accepted) {
                e["activeState"] = 1;
                b.push_back(e);
            }
            return FakeAnswer::json(QByteArray::fromStdString(
                ordered_json{{"associatedNotifications", a}, {"acceptedNotifications", b}}.dump()));
        });
        backend.on("GET", "/subscriptions", FakeAnswer::json("[]"));
        // Answers with one key per requested location. A location without entries gets an empty
        // array instead of being left out, and an unparsable body gives an empty object.
        backend.on("POST", "/notifications/bylocation", [this](const FakeRequest &request) {
            const auto body = WireJson::parse(std::string_view(request.body.constData(), std::size_t(request.body.size())));
            ordered_json byLocation = ordered_json::object();
            for (const QString &id : textList(body ? body.value().value("locationIds", ordered_json::array()) : ordered_json::array())) {
                ordered_json list = ordered_json::array();
                for (const ordered_json &e : atLocation.value(id))
                    list.push_back(e);
                byLocation[id.toStdString()] = list;
            }
            return FakeAnswer::json(QByteArray::fromStdString(ordered_json{{"locationIdToNotifications", byLocation}}.dump()));
        });
        // Serves single notifications by id: "/notifications/r3" is cut after the prefix to "r3"
        // and looked up in `single`. An unknown id or path gets a 404.
        backend.setFallback([this](const FakeRequest &request) {
            const QByteArray prefix = "/notifications/";
            if (request.method == "GET" && request.path.startsWith(prefix)) {
                const QString id = QString::fromUtf8(request.path.mid(prefix.size()));
                if (single.contains(id))
                    return FakeAnswer::json(QByteArray::fromStdString(single.value(id).dump()));
            }
            return FakeAnswer::text("not here", 404);
        });
        ConnectionInfo info = testsupport::allServicesAt(backend.baseUrl(), QStringLiteral("127.0.0.1"),
                                                         QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port()));
        ASSERT_TRUE(env.rememberServer(info));
        env.storeSession(me);
        ASSERT_TRUE(env.start().ok());
        ASSERT_TRUE(NotificationServiceMgr::instance().isRunning());
        // Tests publish to this topic straight away, so the app has to be subscribed before SetUp
        // ends.
        ASSERT_TRUE(broker.waitForSubscription(userTopic()));
        ASSERT_TRUE(publisher.connectAndWait(broker));
    }

    static QString userTopic() { return QStringLiteral("user/") + me + QStringLiteral("/notification/new"); }
    // For the default room this gives "api/locations/room-301/notification/update".
    static QString updateTopic(const QString &location = room)
    {
        return QStringLiteral("api/locations/%1/notification/update").arg(location);
    }

    // Plays the server announcing a new notification to the user. The result tells about the
    // publishing alone; callers still poll for the row to appear.
    bool deliver(const QString &id, int priority)
    {
        ordered_json n = testsupport::myNotification(id);
        n["locId"] = room.toStdString();
        n["alert"] = {{"priority", priority}};
        // The server lists it from now on, so a reload keeps it.
        ordered_json listed = item(id, priority, 0);
        // Takes the time of the pushed message in place of minute 0, so the entry sorts the same
        // whether it came by push or by reload.
        listed["time"] = n["time"];
        active.append(listed);
        return publisher.publishAndWait(userTopic(), QByteArray::fromStdString(n.dump()));
    }
    // The user's own acceptance moves an entry from `active` to `accepted`, somebody else's just
    // removes it from `active`, and an end or completion removes it from both. The location
    // selects the topic and nothing more; `atLocation` is not touched.
    bool update(const QString &id, S status, const QString &sourceId = me, const QString &location = room)
    {
        // The server's lists change first, as a reload would find them.
        const auto byId = [&](const ordered_json &e) { return e.value("id", std::string()) == id.toStdString(); };
        // The copy has to be made before the removal below, which would otherwise leave nothing to
        // move.
        if (status == S::accepted && sourceId == me) {
            for (const ordered_json &e : active) {
                if (byId(e))
                    accepted.append(e);
            }
        }
        if (status == S::accepted || status == S::ended || status == S::completed)
            active.removeIf(byId);
        if (status == S::ended || status == S::completed)
            accepted.removeIf(byId);
        const MyNotificationUpdateDto u{.id = id.toStdString(), .status = status, .time = WireDateTime::utc(0),
                                        .source = StatusUpdateSource::user, .sourceId = sourceId.toStdString()};
        return publisher.publishAndWait(updateTopic(location), QByteArray::fromStdString(WireJson::dump(u.toJson())));
    }

    // Members are destroyed in reverse order, so the app environment goes before the back end and
    // the broker it is connected to.
    testsupport::BrokerLauncher broker;
    testsupport::FakeBackend backend;
    testsupport::AppTestEnvironment env;
    testsupport::MqttTestClient publisher;
    QList<ordered_json> active;
    QList<ordered_json> accepted;
    // Keyed by location id; the entries returned for a load by location.
    QHash<QString, QList<ordered_json>> atLocation;
    // Keyed by notification id; filled when a message carries just an id and the app has to fetch
    // the rest.
    QHash<QString, ordered_json> single;
};

TEST_F(NotificationListVMsTest, TheWorklistFollowsArrivalsAcceptanceAndEndsUnderItsTwoHeadings)
{
    // a3 is the newest but has priority 1, so it comes last; a2 and a1 share priority 2 and minute
    // 5 goes before minute 1.
    active = {item("a1", 2, 1), item("a2", 2, 5), item("a3", 1, 9)};
    accepted = {item("b1", 1, 0)};
    auto repo = UserNotificationsRepo::acquire();
    // The load made during SetUp may have been answered while the lists were still empty, so
    // another one is requested after filling them.
    repo->queueNotificationRefresh();
    ActiveNotificationsVM vm;
    // Priority first, then the newest. (The start's own load may answer first.)
    ASSERT_TRUE(waitFor([&] {
        return rowsOf(*vm.items()) == QStringList({"#active", "a2", "a1", "a3", "#accepted", "b1:accepted"});
    })) << rowsOf(*vm.items()).join(' ').toStdString();
    ASSERT_TRUE(broker.waitForSubscription(updateTopic()));

    ASSERT_TRUE(deliver("n1", 9));
    // Row 0 is the heading, so the most urgent notification is row 1. value() yields an empty
    // string for a list that is too short, which keeps the poll going.
    ASSERT_TRUE(waitFor([&] { return rowsOf(*vm.items()).value(1) == QStringLiteral("n1"); }))
        << rowsOf(*vm.items()).join(' ').toStdString();

    // Accepted here: it moves under "My Responsibilities".
    ASSERT_TRUE(update("a2", S::accepted));
    ASSERT_TRUE(waitFor([&] { return rowsOf(*vm.items()).contains(QStringLiteral("a2:accepted")); }));
    EXPECT_EQ(rowsOf(*vm.items()), QStringList({"#active", "n1", "a1", "a3", "#accepted", "a2:accepted", "b1:accepted"}));

    // Accepted elsewhere and ended: they leave; the upper heading goes with the last one.
    ASSERT_TRUE(update("n1", S::accepted, QStringLiteral("nurse.two")));
    ASSERT_TRUE(update("a1", S::ended));
    ASSERT_TRUE(update("a3", S::completed));
    // The three updates are awaited together, because the rows in between depend on how far the
    // app has got.
    ASSERT_TRUE(waitFor([&] { return rowsOf(*vm.items()) == QStringList({"#accepted", "a2:accepted", "b1:accepted"}); }))
        << rowsOf(*vm.items()).join(' ').toStdString();

    vm.dispose();
    repo->release();
}

TEST_F(NotificationListVMsTest, TheWorklistShowsProgressOnRefreshAndAnErrorWithItsStatusBesideTheRowsHeld)
{
    ActiveNotificationsVM vm;
    // An empty answer still counts as data: the state has data although the list has no rows.
    ASSERT_TRUE(waitFor([&] { return vm.dataState().hasData(); }));
    EXPECT_EQ(vm.items()->count(), 0);

    // Replaces the handler from SetUp. The delay keeps the load open long enough for the loading
    // state to be checked right after refresh().
    backend.on("GET", "/notifications/my", FakeAnswer::text("down", 503).after(200));
    vm.refresh();
    EXPECT_TRUE(vm.dataState().isLoading());
    ASSERT_TRUE(waitFor([&] { return vm.dataState().hasError(); }));
    EXPECT_EQ(vm.dataState().statusCode(), 503);
    // A failed refresh adds the error to the state without discarding the data loaded earlier.
    EXPECT_TRUE(vm.dataState().hasData());
}

TEST_F(NotificationListVMsTest, TheFullScreenPagesFollowUrgencyKeepTheirNotificationAndCloseOnceWhenNoneIsLeft)
{
    // 1, 5 and 5: the newer 5 first; the accepted one never shows.
    active = {item("p1", 1, 30), item("old5", 5, 1), item("new5", 5, 7)};
    // Priority 9 would put b1 on the first page if accepted notifications were shown at all.
    accepted = {item("b1", 9, 0)};
    auto repo = UserNotificationsRepo::acquire();
    repo->queueNotificationRefresh();
    // The page's rows are checked right after navigation without polling, so the repository must
    // hold all three active notifications first.
    ASSERT_TRUE(waitFor([&] {
        const auto &state = repo->notificationsState.value();
        return state.hasData() && state.data()->activeNotifications().size() == 3;
    }));
    ASSERT_TRUE(broker.waitForSubscription(updateTopic()));
    AppRouter &router = NavigationMgr::instance().router();
    // Remembered as the place the page must return to when it closes.
    const QString below = router.currentUri().path();
    // The id "x" matches none of the notifications, and the page then opens at index 0.
    NavigationMgr::instance().goToPath(QStringLiteral("/fullscreen?notificationId=x&unlockDevice=true"), true);
    ASSERT_TRUE(waitFor([&] { return router.currentUri().path() == QStringLiteral("/fullscreen"); }));
    // The view model is reached through the current route entry, so nothing uses this pointer
    // after the updates that close the page.
    auto *vm = qobject_cast<FullscreenNotificationVM *>(router.currentEntry()->viewModel());
    ASSERT_NE(vm, nullptr);
    EXPECT_EQ(rowsOf(*vm->items()), QStringList({"new5", "old5", "p1"}));
    EXPECT_EQ(vm->currentIndex(), 0);

    // Reading the second page when a more urgent one arrives: still on old5, now third.
    vm->onPageChanged(1, true);
    ASSERT_TRUE(deliver("n9", 9));
    ASSERT_TRUE(waitFor([&] { return vm->pageCount() == 4; }));
    EXPECT_EQ(rowsOf(*vm->items()), QStringList({"n9", "new5", "old5", "p1"}));
    // old5 was at index 1; n9 with priority 9 is inserted at index 0 and pushes it to index 2. The
    // index moves so that the notification stays.
    EXPECT_EQ(vm->currentIndex(), 2);
    EXPECT_EQ(vm->currentId(), QStringLiteral("old5"));

    // The last page leaves while shown: the new last page.
    vm->onPageChanged(3, true);
    ASSERT_TRUE(update("p1", S::accepted, QStringLiteral("nurse.two")));
    ASSERT_TRUE(waitFor([&] { return vm->pageCount() == 3; }));
    // Index 3 no longer exists with three pages left, so it falls back to 2, which is old5.
    EXPECT_EQ(vm->currentIndex(), 2);
    EXPECT_EQ(vm->currentId(), QStringLiteral("old5"));

    for (const char *id : {"n9", "new5", "old5"})
        ASSERT_TRUE(update(QString::fromLatin1(id), S::ended));
    ASSERT_TRUE(waitFor([&] { return router.currentUri().path() != QStringLiteral("/fullscreen"); }));
    EXPECT_EQ(router.currentUri().path(), below);
    // Another empty publication goes back no further.
    repo->queueNotificationRefresh();
    ASSERT_TRUE(waitFor([&] { return repo->notificationsState.value().hasData(); }));
    // A condition that is never true makes this a plain wait, giving a second, unwanted step back
    // time to happen. The result is ignored for that reason.
    testsupport::waitFor([] { return false; }, 200);
    EXPECT_EQ(router.currentUri().path(), below);
    repo->release();
}

TEST_F(NotificationListVMsTest, TheLocationSectionShowsItsOwnLocationLiveAndGivesItBack)
{
    atLocation[room] = {item("r1", 1, 1), item("r2", 3, 2)};
    atLocation["unit-3"] = {item("u1", 1, 1, QStringLiteral("unit-3"))};
    // Not part of the location's list: the message sent later carries just the id "r3", and the
    // entry has to be fetched by that id.
    single["r3"] = item("r3", 9, 3);
    auto repo = MultipleLocationNotificationsRepo::acquire();
    // The test holds unit-3 itself, so the repository follows a location that the section does not
    // show.
    repo->addLocations({QStringLiteral("unit-3")});
    {
        // The scope ends the view model's life before the reference counts are checked, which
        // shows that it gave its location back.
        LocationActiveNotificationsVM vm(room);
        EXPECT_TRUE(vm.dataState().isLoading());
        ASSERT_TRUE(waitFor([&] { return vm.dataState().hasData(); }));
        EXPECT_EQ(rowsOf(*vm.items()), QStringList({"r2", "r1"}));
        EXPECT_EQ(repo->referenceCountOf(room), 1);
        const NotificationListEntry &first = vm.listManager.state().data()->first();
        EXPECT_FALSE(first.notification()->showLocationDetails);
        ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("api/locations/%1/notification/new").arg(room)));

        // Another location's change leaves the section as it is.
        int published = 0;
        vm.listManager.notifier().addListener([&] { ++published; });
        ASSERT_TRUE(update("u1", S::accepted, me, QStringLiteral("unit-3")));
        // Waits until the repository has applied the change to u1; checking the counter earlier
        // would prove nothing, as the message might still be on its way.
        ASSERT_TRUE(waitFor([&] {
            const auto *list = repo->notificationsState.value().data()->notificationsByLocation.find("unit-3");
            return list && list->find("u1")->activeState == NotificationActiveState::accepted;
        }));
        EXPECT_EQ(published, 0);

        ASSERT_TRUE(publisher.publishAndWait(QStringLiteral("api/locations/%1/notification/new").arg(room), "r3"));
        ASSERT_TRUE(waitFor([&] { return rowsOf(*vm.items()) == QStringList({"r3", "r2", "r1"}); }));
        ASSERT_TRUE(update("r2", S::accepted, QStringLiteral("nurse.two")));
        // Unlike the worklist, the section keeps a notification accepted by somebody else and
        // gives it a badge. Its place is unchanged, as priority 3 still lies between 9 and 1.
        ASSERT_TRUE(waitFor([&] { return rowsOf(*vm.items()) == QStringList({"r3", "r2:accepted", "r1"}); }));
        ASSERT_TRUE(update("r1", S::completed));
        ASSERT_TRUE(waitFor([&] { return rowsOf(*vm.items()) == QStringList({"r3", "r2:accepted"}); }));
    }
    EXPECT_EQ(repo->referenceCountOf(room), 0);
    // The remaining reference is the test's own, from addLocations.
    EXPECT_EQ(repo->referenceCountOf(QStringLiteral("unit-3")), 1);
    repo->removeLocations({QStringLiteral("unit-3")});
    repo->release();
}

TEST_F(NotificationListVMsTest, TheHistoryLoadsOnlyWhenAskedNewestFirstAndTheLatestRequestWins)
{
    const QByteArray path = "/history/location/" + room.toUtf8();
    auto record = [](const char *id, int type, const char *time) {
        return ordered_json{{"id", id}, {"categoryId", "14"}, {"type", type}, {"time", time}, {"title", std::string("T ") + id}};
    };
    backend.on("GET", path, FakeAnswer::json(QByteArray::fromStdString(
                                 ordered_json::array({record("h1", 0, "2024-03-05T08:00:00Z"), record("h2", 1, "2024-03-05T09:00:00Z")})
                                     .dump())).after(300));
    LocationHistoryNotificationsVM vm(room);
    EXPECT_FALSE(vm.isHistoryShown());
    // Leaves time for a request to go out, so that the zero count below means the view model did
    // not ask by itself.
    testsupport::waitFor([] { return false; }, 100);
    EXPECT_EQ(backend.count("GET", path), 0);

    vm.showHistory();
    EXPECT_TRUE(vm.isHistoryShown());
    // A retry during the slow first answer: only the retry's answer shows.
    backend.on("GET", path, FakeAnswer::json(QByteArray::fromStdString(
                                 ordered_json::array({record("h3", 2, "2024-03-05T07:00:00Z")}).dump())));
    vm.refresh();
    ASSERT_TRUE(waitFor([&] { return vm.dataState().hasData(); }));
    EXPECT_EQ(rowsOf(*vm.items()), QStringList({"h3"}));
    // Outlasts the delay of 300 given to the first answer, so a late one that replaced h3 would be
    // visible by now.
    testsupport::waitFor([] { return false; }, 500);
    EXPECT_EQ(rowsOf(*vm.items()), QStringList({"h3"}));
    // The record's type 2 is read as patientalarm; further down, h2 with type 1 is read as
    // labreport.
    EXPECT_EQ(vm.listManager.state().data()->first().type, NotificationType::patientalarm);

    // The records are sent oldest first, 08:00 before 09:00, so the expected h2, h1 shows that the
    // order does not come from the answer.
    backend.on("GET", path, FakeAnswer::json(QByteArray::fromStdString(
                                 ordered_json::array({record("h1", 0, "2024-03-05T08:00:00Z"), record("h2", 1, "2024-03-05T09:00:00Z")})
                                     .dump())));
    vm.refresh();
    // Polls the rows and not hasData(), which may already be true because of h3.
    ASSERT_TRUE(waitFor([&] { return rowsOf(*vm.items()) == QStringList({"h2", "h1"}); }));
    EXPECT_EQ(vm.listManager.state().data()->first().type, NotificationType::labreport);

    backend.on("GET", path, FakeAnswer::text("history is down", 500));
    vm.refresh();
    ASSERT_TRUE(waitFor([&] { return vm.dataState().hasError(); }));
    EXPECT_EQ(vm.dataState().statusCode(), 500);
    // The body of the failed answer becomes the error's text.
    EXPECT_EQ(vm.listManager.state().error().toString(), QStringLiteral("history is down"));
}

} // namespace

/*
 * Runs the notification service against a real MQTT broker and a fake back end, and checks which
 * topics it subscribes to, when it drops them and which updates reach its subscribers. The main
 * fixture prepares broker, back end and stored session, and a test sets its own back-end answers
 * before it calls startSession, because the first loads happen during that start. Messages go in
 * through a separate publisher client, and results are read from the broker's subscribe and
 * unsubscribe counts, from the repositories or from the log. Work is asynchronous, so a check that
 * something did not happen comes after a settling round trip. The parameterized status test needs
 * no broker and sets the connection status directly.
 */
#include "api/mqtt/NotificationMqttClient.h"
#include "api/wire/UpdateStatusRecords.h"
#include "api/wire/WireDateTime.h"
#include "core/SubscriptionGroup.h"
#include "pipeline/ApiUpdateSubscriber.h"
#include "pipeline/LocationBasedNotificationUpdatesSubscriber.h"
#include "pipeline/NotificationServiceMgr.h"
#include "pipeline/PublicAnnouncementSubscriptionMgr.h"
#include "pipeline/RelevantLocationsMgr.h"
#include "repositories/UserNotificationsRepo.h"
#include "repositories/UserSubscriptionsRepo.h"
#include "core/ResourceMgr.h"
#include "support/BrokerLauncher.h"
#include "support/EventLoopFlush.h"
#include "support/MqttTestClient.h"
#include "support/QtPrinters.h"
#include "support/ServerBackedApp.h"
#include "support/UserNotificationsAnswer.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using testsupport::FakeAnswer;
using testsupport::waitFor;
using S = SystemServiceType;
using U = InternalSystemServiceUpdateType;

// The user of the stored session. Some tests spell this id out inside topics such as
// "user/nurse.one/logout", so a change here has to be made there too.
const QString me = QStringLiteral("nurse.one");

QString locationTopic(const QString &locationId)
{
    return QStringLiteral("api/locations/%1/notification/update").arg(locationId);
}

// Builds the answer to GET /notifications/my from pairs of notification id and locations. The
// first location becomes locId and a second one, if given, currentLocId: {"n2", {"x", "b"}} gives
// locId "x" and currentLocId "b". Further locations are ignored, and no items at all gives a valid
// answer with two empty arrays.
QByteArray listAt(const QList<std::pair<QString, QStringList>> &items)
{
    nlohmann::ordered_json awaiting = nlohmann::ordered_json::array();
    for (const auto &[id, locations] : items) {
        nlohmann::ordered_json item = testsupport::notificationListItem(id);
        // value(0) gives an empty string for an item without locations, where indexing would be
        // out of range.
        item["locId"] = locations.value(0).toStdString();
        if (locations.size() > 1)
            item["currentLocId"] = locations.value(1).toStdString();
        awaiting.push_back(item);
    }
    const nlohmann::ordered_json answer = {{"associatedNotifications", awaiting},
                                           {"acceptedNotifications", nlohmann::ordered_json::array()}};
    return QByteArray::fromStdString(answer.dump());
}

// Builds the answer to GET /topology/myannouncements. Each entry gets type 3, which returns as a
// level of the expected topic: {"u1"} gives [{"id":"u1","type":3}] and leads to
// "public/locations/3/u1".
QByteArray announcementLocations(const QStringList &unitIds)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QString &id : unitIds)
        list.push_back({{"id", id.toStdString()}, {"type", 3}});
    return QByteArray::fromStdString(list.dump());
}

// What one subscriber delivered.
struct Received
{
    // The listeners capture this, so a Received has to stay at its address while they are
    // registered. It sees only what is delivered after its construction, which is why tests create
    // it before they publish or change the status.
    explicit Received(ApiUpdateSubscriber &subscriber)
    {
        subscriptions.add(subscriber.onUpdate().listen([this](const ApiDataUpdateNotification &u) { updates << u.topic; }));
        subscriptions.add(subscriber.onReconnect().listen([this](const SystemConnectionStatusData &) { ++reconnects; }));
        subscriptions.add(subscriber.onUpdateOrReconnect().listen([this](const std::monostate &) { ++either; }));
    }
    QStringList updates;
    int reconnects = 0;
    int either = 0;
    // Declared last and so destroyed first, while the list and counters that the listeners write
    // to still exist.
    SubscriptionGroup subscriptions;
};

// A restored session whose notification service runs against a real broker
// and the fake back end.
class ApiUpdateSubscriptionsTest : public ::testing::Test
{
protected:
    // The broker starts first because its host and port go into the remembered server address.
    // Both lists are empty by default; a test that needs others registers a new answer for the
    // same path, which takes the place of this one.
    void SetUp() override
    {
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        ASSERT_TRUE(app.backend.listen());
        app.backend.on("GET", "/notifications/my", FakeAnswer::json(listAt({})));
        app.backend.on("GET", "/topology/myannouncements", FakeAnswer::json(announcementLocations({})));
        ASSERT_TRUE(app.rememberServer(QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port())));
        app.env.storeSession(me);
    }

    // Kept out of SetUp so that a test can first set the answers the starting service will load.
    // The wait for the logout topic shows that the session's client has reached the broker, so
    // later broker checks don't race with the connection.
    void startSession()
    {
        ASSERT_TRUE(app.env.start().ok());
        ASSERT_TRUE(NotificationServiceMgr::instance().isRunning());
        ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("user/nurse.one/logout")));
        ASSERT_TRUE(publisher.connectAndWait(broker));
    }

    // These counts come from the broker, so they show the requests that really arrived there, not
    // what the subscribers believe they hold. They run on across a stop and start of the service.
    int unsubscribesOf(const QString &topic) const { return broker.unsubscribeCount(topic); }
    int subscribesOf(const QString &topic) const { return broker.subscriptionCount(topic); }
    // True once the topic has been unsubscribed at least once, false after three seconds without
    // that. It can't tell a second unsubscribe from the first.
    bool waitForUnsubscribe(const QString &topic) const
    {
        return waitFor([&] { return unsubscribesOf(topic) > 0; }, 3000);
    }
    // A round trip through the broker after which earlier requests of the
    // session's client have been handled.
    bool settle()
    {
        // Each call needs a new topic ("api/settle/1", then "api/settle/2"), since the broker has
        // already seen the earlier markers and a wait for one of those would prove nothing.
        const QString marker = QStringLiteral("api/settle/%1").arg(++_settles);
        // The probe comes from the same service as the subscribers under test, so its request
        // follows theirs on the same connection. Once the broker has the marker, a count of 0 or 1
        // for another topic is a result and not just an early look.
        auto probe = NotificationServiceMgr::instance().createApiUpdateSubscriber();
        probe->addSubscription(marker);
        return broker.waitForSubscription(marker);
    }

    // The default payload serves tests in which only the topic matters.
    bool publish(const QString &topic, const QByteArray &payload = "{}")
    {
        return publisher.publishAndWait(topic, payload);
    }

    // Members are destroyed in reverse order, so the broker outlives the app and the publisher
    // that connect to it.
    testsupport::BrokerLauncher broker;
    testsupport::ServerBackedApp app;
    testsupport::MqttTestClient publisher;
    int _settles = 0;
};

// Two levels of counting are checked: each subscriber counts its own copies of a topic, and the
// client below counts the subscribers that hold it. The first owner takes 2 copies and the second
// 3, yet the broker should see one subscribe and, after both have let go, an unsubscribe.
TEST_F(ApiUpdateSubscriptionsTest, TheBrokerIsAskedOnlyForTheFirstCopyAndToldOnlyAfterTheLast)
{
    startSession();
    const QString topic = QStringLiteral("api/config/notificationprofiles");
    auto first = NotificationServiceMgr::instance().createApiUpdateSubscriber();
    auto second = NotificationServiceMgr::instance().createApiUpdateSubscriber();

    EXPECT_TRUE(first->addSubscription(topic));
    EXPECT_FALSE(first->addSubscription(topic));
    EXPECT_EQ(first->countOf(topic), 2);
    // The return value lists topics that are new to this subscriber, even if another one holds
    // them already. Three copies in one call are reported once but counted as three.
    EXPECT_EQ(second->addSubscriptions({topic, topic, topic}), QStringList({topic}));
    ASSERT_TRUE(broker.waitForSubscription(topic));
    ASSERT_TRUE(settle());
    EXPECT_EQ(subscribesOf(topic), 1) << "the client counts the owners' requests too";

    // The first owner's count goes from 2 to 1 here, so nothing is reported. The next call takes
    // it to 0 and reports the topic, while the topic that was never added is passed over.
    EXPECT_TRUE(first->removeSubscriptions({topic}).isEmpty());
    EXPECT_EQ(first->removeSubscriptions({topic, QStringLiteral("api/never/added")}), QStringList({topic}));
    EXPECT_TRUE(first->removeSubscriptions({topic}).isEmpty()) << "not counted any more";
    ASSERT_TRUE(settle());
    EXPECT_EQ(unsubscribesOf(topic), 0) << "the other owner still holds it";

    // A count of 3 goes at once with its owner.
    second->dispose();
    ASSERT_TRUE(waitForUnsubscribe(topic)) << broker.logText().toStdString();
    EXPECT_TRUE(second->addSubscriptions({topic}).isEmpty()) << "a disposed subscriber adds nothing";
    EXPECT_TRUE(second->topics().isEmpty());
}

// The three subscribers hold overlapping filters. In MQTT "#" matches the level before it and
// everything below, while "+" matches exactly one level, so of the three published topics the
// exact filter gets the first, "+" the second and "#" all of them.
TEST_F(ApiUpdateSubscriptionsTest, EachSubscriberGetsTheMessagesItsTopicsMatchOnce)
{
    startSession();
    auto exact = NotificationServiceMgr::instance().createApiUpdateSubscriber();
    auto wide = NotificationServiceMgr::instance().createApiUpdateSubscriber();
    auto oneLevel = NotificationServiceMgr::instance().createApiUpdateSubscriber();
    exact->addSubscription(QStringLiteral("api/config/notificationprofiles"));
    wide->addSubscriptions({QStringLiteral("api/config/notificationprofiles/#"), QStringLiteral("api/config/#")});
    oneLevel->addSubscription(QStringLiteral("api/config/notificationprofiles/+"));
    Received toExact(*exact), toWide(*wide), toOneLevel(*oneLevel);
    // Messages published before a subscription is in place would not reach it, so the last filters
    // requested are awaited before the first publish.
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("api/config/#")));
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("api/config/notificationprofiles/+")));

    ASSERT_TRUE(publish(QStringLiteral("api/config/notificationprofiles")));
    ASSERT_TRUE(publish(QStringLiteral("api/config/notificationprofiles/p1")));
    ASSERT_TRUE(publish(QStringLiteral("api/config/notificationprofiles/p1/roles")));
    // The wide subscriber matches the message published last, so its arrival means the earlier
    // ones have come in too. The flush then lets deliveries still queued for the other subscribers
    // run.
    ASSERT_TRUE(waitFor([&] { return toWide.updates.contains("api/config/notificationprofiles/p1/roles"); }));
    ASSERT_TRUE(testsupport::flushQueuedCalls());

    // The broker sends one copy per matching subscription of the connection;
    // what counts is which topics reach which owner.
    for (Received *received : {&toExact, &toWide, &toOneLevel})
        received->updates.removeDuplicates();
    EXPECT_EQ(toExact.updates, QStringList({"api/config/notificationprofiles"}));
    EXPECT_EQ(toWide.updates, QStringList({"api/config/notificationprofiles", "api/config/notificationprofiles/p1",
                                           "api/config/notificationprofiles/p1/roles"}));
    EXPECT_EQ(toOneLevel.updates, QStringList({"api/config/notificationprofiles/p1"}));
}

// One status change and what a subscriber should make of it. The value holds the services that are
// down, followed by the update that led to that state.
struct StatusCase
{
    // Also used as the suffix of the gtest name, so it has to be unique and made of letters,
    // digits and underscores.
    const char *name;
    QList<S> relevant;
    SystemConnectionStatusData value;
    bool reconnect;
    bool connected;
};

class SubscriberStatusTest : public ::testing::TestWithParam<StatusCase>
{
};

TEST_P(SubscriberStatusTest, FollowsTheBrokerAndItsRelevantServices)
{
    // Not started: the subscriber follows the core's status all the same.
    CoreNotificationService core;
    const StatusCase &c = GetParam();
    ApiUpdateSubscriber subscriber(core, c.relevant);
    Received received(subscriber);
    core.connectionStatus.setValue(c.value);
    // Without the flush, an expected count of 0 could pass merely because the delivery was still
    // queued.
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(received.reconnects, c.reconnect ? 1 : 0);
    EXPECT_EQ(subscriber.isConnected.value(), c.connected);
}

// The broker matters to every subscriber, even with an empty relevant list: "brokerBack" reports a
// reconnect and "brokerDown" a lost connection. Other services count only if listed, so with
// topology as the relevant one, nats going down leaves the subscriber connected.
INSTANTIATE_TEST_SUITE_P(
    Statuses, SubscriberStatusTest,
    ::testing::Values(
        StatusCase{"relevantStarted", {S::patientmanagement}, {{}, {{S::patientmanagement, U::started}}}, true, true},
        StatusCase{"irrelevantStarted", {}, {{}, {{S::patientmanagement, U::started}}}, false, true},
        StatusCase{"brokerBack", {}, {{}, {{S::mqtt, U::connected}}}, true, true},
        StatusCase{"relevantDown", {S::topology}, {{S::topology}, {{S::topology, U::disconnected}}}, false, false},
        StatusCase{"otherDown", {S::topology}, {{S::nats}, {{S::nats, U::disconnected}}}, false, true},
        StatusCase{"brokerDown", {}, {{S::mqtt}, {{S::mqtt, U::disconnected}}}, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ApiUpdateSubscriptionsTest, ABrokerComingBackTellsEverySubscriberToReload)
{
    startSession();
    auto subscriber = NotificationServiceMgr::instance().createApiUpdateSubscriber();
    Received received(*subscriber);
    // A reference to the live status, so each value() below reads the state of that moment.
    const auto &status = NotificationServiceMgr::instance().notificationService().connectionStateListenable();

    auto &service = dynamic_cast<NotificationService &>(NotificationServiceMgr::instance().notificationService());
    // A short retry delay lets the client reconnect well within the wait after the restart. The
    // cast to a reference throws if the manager holds another implementation.
    service.core().client()->setRetryDelay(std::chrono::milliseconds(100));

    broker.stop();
    // The loss has to be noticed before the broker returns; otherwise there might be no change to
    // report as a reconnect.
    ASSERT_TRUE(waitFor([&] { return !subscriber->isConnected.value(); }));
    EXPECT_TRUE(status.value().disconnectedServices.contains(S::mqtt));
    ASSERT_TRUE(broker.restart());
    ASSERT_TRUE(waitFor([&] { return received.reconnects == 1; }));
    EXPECT_TRUE(subscriber->isConnected.value());
    EXPECT_TRUE(status.value().disconnectedServices.isEmpty());
}

TEST_F(ApiUpdateSubscriptionsTest, TheUsersListsDecideWhichLocationsAreFollowed)
{
    // "b" is where the notification was raised, "c" where it is now: only "c" counts.
    app.backend.on("GET", "/notifications/my", FakeAnswer::json(listAt({{"n1", {"a"}}, {"n2", {"x", "b"}}})));
    startSession();
    ASSERT_TRUE(broker.waitForSubscription(locationTopic("a")));
    ASSERT_TRUE(broker.waitForSubscription(locationTopic("b")));
    EXPECT_EQ(RelevantLocationsMgr::instance().relevantLocations.value(), (QSet<QString>{"a", "b"}));

    auto repo = UserNotificationsRepo::acquire();
    // The second list drops "a", keeps "b" and adds "c". The answer is replaced before the refresh
    // is queued, so the reload can't pick up the old list.
    app.backend.on("GET", "/notifications/my", FakeAnswer::json(listAt({{"n2", {"x", "b"}}, {"n3", {"c"}}})));
    repo->queueNotificationRefresh();
    ASSERT_TRUE(broker.waitForSubscription(locationTopic("c")));
    ASSERT_TRUE(waitForUnsubscribe(locationTopic("a"))) << broker.logText().toStdString();
    // The unsubscribe from "a" shows that the change is under way; the round trip makes sure that
    // a wrong request for "b" would have reached the broker as well.
    ASSERT_TRUE(settle());
    EXPECT_EQ(unsubscribesOf(locationTopic("b")), 0);
    EXPECT_EQ(subscribesOf(locationTopic("b")), 1) << "kept throughout, never asked for again";
    EXPECT_FALSE(broker.hasSubscription(locationTopic("x")));

    // The followed topic's updates reach the list.
    const MyNotificationUpdateDto ended{.id = "n3",
                                        .status = HistoryNotificationStatus::ended,
                                        .time = WireDateTime::utc(0),
                                        .source = StatusUpdateSource::user};
    // The message is sent only on the topic of "c", so n3 can leave the active list only if that
    // newly followed location is wired through to the repository.
    ASSERT_TRUE(publish(locationTopic("c"), QByteArray::fromStdString(ended.toJson().dump())));
    ASSERT_TRUE(waitFor([&] {
        const auto &state = repo->notificationsState.value();
        // The state may hold no data, so hasData() has to be checked before data() is
        // dereferenced.
        return state.hasData() && !state.data()->activeNotifications().contains("n3");
    }));
    repo->release();
}

TEST_F(ApiUpdateSubscriptionsTest, TheUsersSubscriptionsJoinTheFollowedLocationsAndTheServiceHoldsThemForTheSession)
{
    // Location "a" has two reasons to be followed, notification n1 and a subscription, while "s1"
    // has only a subscription. That difference decides which of them survives the removal further
    // down.
    app.backend.on("GET", "/notifications/my", FakeAnswer::json(listAt({{"n1", {"a"}}})));
    app.backend.on("GET", "/subscriptions",
                   FakeAnswer::json(R"([{"locationId":"s1","roleId":"r1","isRoomOrLowerLevel":true},
                                        {"locationId":"a","roleId":"r2","isRoomOrLowerLevel":false}])"));
    startSession();
    // This test acquires no repository itself, so the one holder counted here is the service.
    // After stop() the count has to be back to 0.
    EXPECT_EQ(ResourceMgr::instance().countOf(QStringLiteral("UserSubscriptionsRepo")), 1);
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("api/user/nurse.one/subscription")));
    ASSERT_TRUE(broker.waitForSubscription(locationTopic("s1")));
    ASSERT_TRUE(broker.waitForSubscription(locationTopic("a")));

    // The server's change messages on the user's topic move the followed locations.
    ASSERT_TRUE(publish(QStringLiteral("api/user/nurse.one/subscription"),
                        R"({"type":0,"subscriptions":[{"locationId":"s2","roleId":"r1","isRoomOrLowerLevel":true}]})"));
    ASSERT_TRUE(broker.waitForSubscription(locationTopic("s2")));
    // Takes both "s1" and "a" out of the user's subscriptions. Only "s1" loses its last reason to
    // be followed, which leaves "a" and "s2".
    ASSERT_TRUE(publish(QStringLiteral("api/user/nurse.one/subscription"),
                        R"({"type":1,"subscriptions":[{"locationId":"s1","roleId":"r1","isRoomOrLowerLevel":true},
                                                       {"locationId":"a","roleId":"r2","isRoomOrLowerLevel":false}]})"));
    ASSERT_TRUE(waitForUnsubscribe(locationTopic("s1"))) << broker.logText().toStdString();
    ASSERT_TRUE(settle());
    EXPECT_EQ(unsubscribesOf(locationTopic("a")), 0) << "still the location of a notification";
    EXPECT_EQ(RelevantLocationsMgr::instance().relevantLocations.value(), (QSet<QString>{"a", "s2"}));

    // Runs the event loop until the stop has finished, so the holders are counted after the
    // release and not during it.
    QCoro::waitFor(NotificationServiceMgr::instance().stop());
    EXPECT_EQ(ResourceMgr::instance().countOf(QStringLiteral("UserSubscriptionsRepo")), 0);
    EXPECT_EQ(ResourceMgr::instance().countOf(QStringLiteral("UserNotificationsRepo")), 0);
}

struct NextSessionCase
{
    const char *name;
    // The next session's answer to its list load.
    FakeAnswer list;
    // Whether the list load is expected to succeed in the end. It selects the waits and the final
    // checks of the test.
    bool loads;
};

// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failure would show the parameter as raw bytes.
void PrintTo(const NextSessionCase &c, std::ostream *os)
{
    *os << c.name;
}

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class NextSessionLocationsTest : public ApiUpdateSubscriptionsTest,
                                 public ::testing::WithParamInterface<NextSessionCase>
{
};

TEST_P(NextSessionLocationsTest, TheNextSessionFollowsNoneOfThePreviousSessionsLocations)
{
    app.backend.on("GET", "/notifications/my", FakeAnswer::json(listAt({{"n1", {"a"}}})));
    startSession();
    ASSERT_TRUE(broker.waitForSubscription(locationTopic("a")));
    QCoro::waitFor(NotificationServiceMgr::instance().stop());
    EXPECT_TRUE(RelevantLocationsMgr::instance().relevantLocations.value().isEmpty());

    // Set between stop and start, so the first session has loaded "a" and only the next one meets
    // the failing or slow answer.
    app.backend.on("GET", "/notifications/my", GetParam().list);
    QCoro::waitFor(NotificationServiceMgr::instance().start());
    ASSERT_TRUE(NotificationServiceMgr::instance().isRunning());
    auto repo = UserNotificationsRepo::acquire();
    // One request per session makes two. The second only has to have arrived; in the slow case its
    // answer is still outstanding, and that gap is where leftovers of the first session would
    // show.
    ASSERT_TRUE(waitFor([&] { return app.backend.count("GET", "/notifications/my") == 2; }));
    if (!GetParam().loads) {
        ASSERT_TRUE(waitFor([&] { return repo->notificationsState.value().hasError(); }));
    }
    ASSERT_TRUE(settle());
    // The one subscribe is from the first session, so a 2 would mean that the old location was
    // carried over.
    EXPECT_EQ(subscribesOf(locationTopic("a")), 1) << "asked for again by the next session";
    EXPECT_TRUE(RelevantLocationsMgr::instance().relevantLocations.value().isEmpty());

    if (GetParam().loads) {
        // With the slow answer in, the new session follows "b" alone. The count for "a" is checked
        // again because the load itself could have brought it back.
        ASSERT_TRUE(broker.waitForSubscription(locationTopic("b")));
        ASSERT_TRUE(settle());
        EXPECT_EQ(subscribesOf(locationTopic("a")), 1);
        EXPECT_EQ(RelevantLocationsMgr::instance().relevantLocations.value(), (QSet<QString>{"b"}));
    }
    repo->release();
}

// The two cases keep the new session without a list in different ways: a 500 answer leaves it with
// an error, and a delay of 1500 ms leaves it waiting for a while before "b" arrives.
INSTANTIATE_TEST_SUITE_P(
    Lists, NextSessionLocationsTest,
    ::testing::Values(NextSessionCase{.name = "listFails", .list = FakeAnswer::text("down", 500), .loads = false},
                      NextSessionCase{.name = "listSlow",
                                      .list = FakeAnswer::json(listAt({{"n2", {"b"}}})).after(1500),
                                      .loads = true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ApiUpdateSubscriptionsTest, AnAnnouncementLoadAnsweredLateGivesWayToTheOneStartedAfterIt)
{
    const QByteArray path = "/topology/myannouncements";
    const int firstAnswerMs = 2500;
    // The delay has to be long enough for the second load to start, be answered and reach the
    // broker first.
    app.backend.on("GET", path, FakeAnswer::json(announcementLocations({"u1"})).after(firstAnswerMs));
    startSession();
    // Makes sure the first request has been received with the slow answer before that answer is
    // replaced below.
    ASSERT_TRUE(waitFor([&] { return app.backend.count("GET", path) == 1; }));

    // Topology starts while the first load still waits for its answer.
    app.backend.on("GET", path, FakeAnswer::json(announcementLocations({"u2"})));
    ASSERT_TRUE(publish(QStringLiteral("system"), R"({"service":5,"updateType":0})"));
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("public/locations/3/u2")));
    // Guards the setup: if "u1" were subscribed already, the answers would have come in the order
    // sent and the test would say nothing about a late one.
    ASSERT_EQ(subscribesOf(QStringLiteral("public/locations/3/u1")), 0) << "the first answer came too soon";

    // The first answer comes after the second.
    auto &service = dynamic_cast<NotificationService &>(NotificationServiceMgr::instance().notificationService());
    const PublicAnnouncementSubscriptionMgr *announcements = service.core().publicAnnouncementSubscriptionMgr();
    ASSERT_NE(announcements, nullptr);
    // The first request was made before this wait began, so its answer has been due for at least
    // 200 ms when the wait ends. qWait keeps the event loop running, so the answer can be
    // processed meanwhile.
    QTest::qWait(firstAnswerMs + 200);
    ASSERT_TRUE(settle());
    EXPECT_EQ(announcements->topics(), QStringList({"public/locations/3/u2"}));
    EXPECT_EQ(subscribesOf(QStringLiteral("public/locations/3/u1")), 0);
    EXPECT_EQ(unsubscribesOf(QStringLiteral("public/locations/3/u2")), 0);
}

TEST_F(ApiUpdateSubscriptionsTest, AnUpdateThatFailsToParseIsLoggedWithoutItsText)
{
    startSession();
    LocationBasedNotificationUpdatesSubscriber updates;
    updates.addLocations({QStringLiteral("L9")});
    ASSERT_TRUE(broker.waitForSubscription(locationTopic("L9")));
    // The time field holds text that is not a time, so parsing fails there. That text and the
    // sourceId are what must not turn up in the log.
    const QByteArray payload = R"({"id":"n1","status":4,"time":"Ann Lee","source":0,"sourceId":"ann.lee"})";
    ASSERT_TRUE(publish(locationTopic("L9"), payload));

    const auto &records = app.env.logger->records;
    // Searches afresh on each call, because records added in the meantime may invalidate an
    // iterator kept from before.
    const auto failure = [&] {
        return std::find_if(records.begin(), records.end(), [](const auto &r) {
            return r.message.startsWith(QLatin1String("Failed to parse notification update"));
        });
    };
    ASSERT_TRUE(waitFor([&] { return failure() != records.end(); }));
    EXPECT_EQ(failure()->level, AppLogLevel::error);
    const QStringList args = failure()->messageArgs;
    // The arguments are the topic, the payload size in bytes and the parser's message. The last
    // one may name the field that failed ("at time") but not its content.
    ASSERT_EQ(args.size(), 3);
    EXPECT_EQ(args.mid(0, 2), (QStringList{locationTopic("L9"), QString::number(payload.size())}));
    EXPECT_TRUE(args.at(2).contains(QLatin1String("at time"))) << args.at(2).toStdString();
    // Goes through all records, not just the failure, so a copy of the payload logged elsewhere
    // would be caught too.
    for (const auto &r : records) {
        for (const QString &text : QStringList{r.message} + r.messageArgs)
            EXPECT_FALSE(text.contains(QLatin1String("Ann")) || text.contains(QLatin1String("ann.lee")))
                << text.toStdString();
    }
}

// Counts the loads: one at the start, a second that fails and a third that succeeds with "u2" and
// "u3". Only the third may change the topics, dropping "u1" and adding "u3".
TEST_F(ApiUpdateSubscriptionsTest, AnnouncementTopicsComeFromTheBackEndAndReloadWhenTopologyStarts)
{
    app.backend.on("GET", "/topology/myannouncements", FakeAnswer::json(announcementLocations({"u1", "u2"})));
    startSession();
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("public/locations/3/u1")));
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("public/locations/3/u2")));

    // A failed reload keeps the topics.
    app.backend.on("GET", "/topology/myannouncements", FakeAnswer::text("down", 500));
    const QByteArray topologyStarted = R"({"service":5,"updateType":0})";
    ASSERT_TRUE(publish(QStringLiteral("system"), topologyStarted));
    // The failing answer has to be used up before it is replaced, or the second load could already
    // get the new list.
    ASSERT_TRUE(waitFor([&] { return app.backend.count("GET", "/topology/myannouncements") == 2; }));

    app.backend.on("GET", "/topology/myannouncements", FakeAnswer::json(announcementLocations({"u2", "u3"})));
    ASSERT_TRUE(publish(QStringLiteral("system"), topologyStarted));
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("public/locations/3/u3")));
    ASSERT_TRUE(waitForUnsubscribe(QStringLiteral("public/locations/3/u1"))) << broker.logText().toStdString();
    ASSERT_TRUE(settle());
    // "u2" is in the first and the third list, so a single unsubscribe would mean that it was
    // dropped by the failed load or during the switch.
    EXPECT_EQ(unsubscribesOf(QStringLiteral("public/locations/3/u2")), 0);
    EXPECT_EQ(app.backend.count("GET", "/topology/myannouncements"), 3);

    // Another service starting is no reason to reload.
    ASSERT_TRUE(publish(QStringLiteral("system"), R"({"service":7,"updateType":0})"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(app.backend.count("GET", "/topology/myannouncements"), 3);
}

} // namespace

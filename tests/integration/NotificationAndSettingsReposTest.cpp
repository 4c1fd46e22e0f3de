/*
 * Runs the notification, announcement, settings and role repositories in a signed-in session, with
 * a fake HTTP back end and a real mosquitto behind them, and checks what makes them load, reload,
 * share an instance and let go of their topics. A test sets the back end's answer first, then
 * publishes a change message or calls the repository, and waits for its state or the request count
 * to move. Fixtures that hold a repository wait for its first load and its subscription, so
 * request counts start at one. That something was not loaded is shown by a short wait without a
 * new request together with an exact count.
 */
#include "core/LocalizationInitializer.h"
#include "core/ServiceLocator.h"
#include "core/ResourceMgr.h"
#include "pipeline/ApiUpdateSubscriber.h"
#include "pipeline/NotificationServiceMgr.h"
#include "repositories/LocationNotificationSettingsRepo.h"
#include "repositories/NotificationSystemSettingsRepo.h"
#include "repositories/SpecificLocationPublicAnnouncementsRepo.h"
#include "repositories/SpecificLocationRolesRepo.h"
#include "repositories/SpecificNotificationActionOptionsRepo.h"
#include "repositories/SpecificNotificationContentRepo.h"
#include "repositories/SpecificNotificationUpdateStreamRepo.h"
#include "repositories/SystemStatusRepo.h"
#include "repositories/UserManagementSettingsRepo.h"
#include "support/AllServicesAt.h"
#include "support/AwaitTask.h"
#include "support/HeldRepo.h"
#include "support/AppTestEnvironment.h"
#include "support/BrokerLauncher.h"
#include "support/ManualTimer.h"
#include "support/FakeBackend.h"
#include "support/MqttTestClient.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testsupport::HeldRepo;
using testsupport::resultOf;

using testsupport::FakeAnswer;
using testsupport::FakeRequest;
using testsupport::waitFor;
using nlohmann::ordered_json;

const QString me = QStringLiteral("nurse.one");

// Writes compact JSON with the keys in the order they were added. dump() throws on text that is
// not valid UTF-8.
QByteArray jsonText(const ordered_json &json)
{
    return QByteArray::fromStdString(json.dump());
}

// The escalation level serves as a marker: the first load answers 1 and a later answer carries 2,
// so a test can tell from the state which answer it holds.
QByteArray detailsAnswer(int escalationLevel)
{
    return jsonText(NotificationDetailsDto{.actions = NotificationActionsDto{.accept = true},
                                           .escalationLevel = escalationLevel}
                        .toJson());
}

// Time and source are fixed. The id is that of the payload, independent of the topic it is
// published on, so a message can name another notification than its topic does.
QByteArray updatePayload(const std::string &id, int status)
{
    return jsonText({{"id", id}, {"status", status}, {"time", "2026-03-05T08:15:30Z"}, {"source", 2}});
}

// Signed in, the notification service running against a real mosquitto,
// every service at the fake back end.
class SessionReposTest : public ::testing::Test
{
protected:
    // Broker and back end come first, since the server entry needs their ports. The entry and the
    // session are stored before env.start, which reads them to come up signed in.
    void SetUp() override
    {
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        ASSERT_TRUE(backend.listen());
        // These two locations give the session its announcement topics: type 3 and unit-1 match
        // public/locations/3/unit-1, type 2 and fac-1 match public/locations/2/fac-1.
        backend.on("GET", "/topology/myannouncements",
                   FakeAnswer::json(R"([{"id":"unit-1","type":3},{"id":"fac-1","type":2}])"));
        ASSERT_TRUE(env.rememberServer(testsupport::allServicesAt(
            backend.baseUrl(), QStringLiteral("127.0.0.1"),
            QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port()))));
        env.storeSession(me);
        ASSERT_TRUE(env.start(true).ok());
        // Checked here so that a service that did not start fails at this point, and not later as
        // a message that never arrives.
        ASSERT_TRUE(NotificationServiceMgr::instance().isRunning());
        ASSERT_TRUE(publisher.connectAndWait(broker));
    }

    // Counts requests with exactly this path; requestsUnder counts by prefix and with any method.
    int requests(const QByteArray &method, const QByteArray &path) const { return backend.count(method, path); }
    bool publish(const QString &topic, const QByteArray &payload) { return publisher.publishAndWait(topic, payload); }
    // A pipeline report, as the health monitor sends it.
    bool report(SystemServiceType service, bool connected)
    {
        // In the payload 0 means connected and 1 not connected. The extra pair of braces makes the
        // value an array with one object; without it the two pairs would become a plain object.
        // One report speaks of one service and leaves the others as they were.
        return publish(QStringLiteral("conn_status"),
                       jsonText({{"serviceStatuses",
                                  {{{"service", *WireEnum<SystemServiceType>::wireValue(service)},
                                    {"state", connected ? 0 : 1}}}}}));
    }
    // Tells that a service has started, on another topic than the connection reports. Topology's
    // start is what makes the roles reload.
    bool reportStarted(SystemServiceType service)
    {
        return publish(QStringLiteral("system"),
                       jsonText({{"service", *WireEnum<SystemServiceType>::wireValue(service)}, {"updateType", 0}}));
    }
    int requestsUnder(const QByteArray &prefix) const
    {
        // A plain prefix match: "/notifications/n1" also takes in "/notifications/n1_3/details".
        return int(std::count_if(backend.requests().begin(), backend.requests().end(),
                                 [&](const FakeRequest &r) { return r.path.startsWith(prefix); }));
    }
    // Lets a request under the path that would have been sent show up (the
    // session's own loads come and go meanwhile).
    bool noMoreRequestsUnder(const QByteArray &prefix) const
    {
        // Counts from this call on, so a request sent earlier goes unnoticed; callers therefore
        // check the total as well. The wait's own result is ignored because running into its 300
        // ms is the good case, which means that each passing call costs that long.
        const int count = requestsUnder(prefix);
        waitFor([&] { return requestsUnder(prefix) > count; }, 300);
        return requestsUnder(prefix) == count;
    }
    // The server's answer to a write: accepted, with the change message that
    // tells of it shortly after the answer.
    testsupport::FakeBackend::Handler acceptAndTell(const QString &topic)
    {
        // The topic is captured by value, because the back end keeps the handler long after this
        // call has returned.
        return [this, topic](const FakeRequest &) {
            // 50 ms later the write has normally been answered and the repository is waiting for
            // its change message. With the publisher as context, a shot still pending when it is
            // destroyed is dropped. This publish does not wait, as it runs inside an event
            // handler.
            QTimer::singleShot(50, &publisher, [this, topic] { publisher.publish(topic, "{}"); });
            return FakeAnswer::statusOnly(200);
        };
    }

    // Members are destroyed from the last to the first: publisher and session go while the back
    // end and the broker are still there to answer them.
    testsupport::BrokerLauncher broker;
    testsupport::FakeBackend backend;
    testsupport::AppTestEnvironment env;
    testsupport::MqttTestClient publisher;
};

// --- One notification's actions ---------------------------------------------

const QByteArray detailsPath = "/notifications/n1_3/details";
const QString n1Topic = QStringLiteral("api/notification/n1_3/update");

// Holds the actions of notification n1_3, loaded with escalation level 1 and subscribed, so each
// test starts with one request made.
class ActionOptionsTest : public SessionReposTest
{
protected:
    void SetUp() override
    {
        SessionReposTest::SetUp();
        // Set before the repository is acquired, since acquiring starts the first load.
        backend.on("GET", detailsPath, FakeAnswer::json(detailsAnswer(1)));
        repo = std::make_unique<HeldRepo<SpecificNotificationActionOptionsRepo>>(
            SpecificNotificationActionOptionsRepo::acquire(QStringLiteral("n1_3")));
        ASSERT_TRUE(waitFor([&] { return details().hasData(); }));
        // Asked of the broker, not of the client: a message published before the broker has the
        // subscription would be lost.
        ASSERT_TRUE(broker.waitForSubscription(n1Topic));
    }
    // gtest runs this before the fixture's members are destroyed, so the repository is given back
    // while the session still stands.
    void TearDown() override { repo.reset(); }
    // The first dereference reaches the holder, the arrow the repository. The reference is good
    // while repo is held.
    const DataState<NotificationDetailsDto> &details() const { return (*repo)->detailsState.value(); }

    std::unique_ptr<HeldRepo<SpecificNotificationActionOptionsRepo>> repo;
};

struct UpdateCase
{
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char *name;
    QByteArray payload;
    // Whether this message alone must bring a second load.
    bool reloads;
};

// gtest finds this by argument lookup and prints the name on a failure; without it the struct
// would be shown as raw bytes.
void PrintTo(const UpdateCase &c, std::ostream *os)
{
    *os << c.name;
}

class ActionOptionsUpdateTest : public ActionOptionsTest, public ::testing::WithParamInterface<UpdateCase>
{
};

TEST_P(ActionOptionsUpdateTest, OnlyAStateChangeOfThisNotificationReloadsItsDetails)
{
    const UpdateCase &c = GetParam();
    // Level 2 is there before the message is sent, so seeing it proves that a load took place
    // after this point.
    backend.on("GET", detailsPath, FakeAnswer::json(detailsAnswer(2)));
    ASSERT_TRUE(publish(n1Topic, c.payload));
    if (!c.reloads) {
        // A reloading update behind it: when its reload is the only one, the
        // first message was heard and ignored.
        ASSERT_TRUE(publish(n1Topic, updatePayload("n1_3", 7)));
    }
    ASSERT_TRUE(waitFor([&] { return details().hasData() && details().data()->escalationLevel == 2; }));
    EXPECT_TRUE(noMoreRequestsUnder(detailsPath));
    // The first load and one reload. For an ignored payload that reload belongs to the message
    // sent behind it; had the first one reloaded too, the count would be 3.
    EXPECT_EQ(requests("GET", detailsPath), 2);
}

// Statuses 7, 9, 13 and 17 reload, while 2, 4 and 5 do not. The cases anotherNotification and noId
// carry status 7, which would reload, so nothing but the wrong or missing id makes them ignored.
// The unreadable payloads must be skipped without stopping the updates that follow.
INSTANTIATE_TEST_SUITE_P(
    Payloads, ActionOptionsUpdateTest,
    ::testing::Values(UpdateCase{"accepted", updatePayload("n1_3", 7), true},
                      UpdateCase{"escalatedByUser", updatePayload("n1_3", 9), true},
                      UpdateCase{"ended", updatePayload("n1_3", 13), true},
                      UpdateCase{"reset", updatePayload("n1_3", 17), true},
                      UpdateCase{"delivered", updatePayload("n1_3", 4), false},
                      UpdateCase{"viewed", updatePayload("n1_3", 5), false},
                      UpdateCase{"sending", updatePayload("n1_3", 2), false},
                      UpdateCase{"anotherNotification", updatePayload("n1_2", 7), false},
                      UpdateCase{"emptyPayload", QByteArray(), false},
                      UpdateCase{"notJson", QByteArray("accepted"), false},
                      UpdateCase{"noId", QByteArray(R"({"status":7,"time":"2026-03-05T08:15:30Z","source":2})"),
                                 false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ActionOptionsTest, AReloadShowsProgressWithThePreviousDetailsAndAFailureTheFixedText)
{
    std::vector<DataState<NotificationDetailsDto>> published;
    // The state is copied at each publication, since details() later shows only the newest one.
    // The listener writes to a local and is removed at the end for that reason.
    const auto listener = (*repo)->detailsState.addListener([&] { published.push_back(details()); });

    backend.on("GET", detailsPath, FakeAnswer::text("down", 503).after(100));
    const NetworkResponse<void> result = resultOf((*repo)->refresh());
    EXPECT_FALSE(result.success);
    // First the loading state, still with level 1 so the screen can go on showing it, then the
    // error, which drops the old details.
    ASSERT_EQ(published.size(), 2u);
    EXPECT_TRUE(published[0].isLoading());
    ASSERT_TRUE(published[0].hasData());
    EXPECT_EQ(published[0].data()->escalationLevel, 1);
    EXPECT_FALSE(published[1].hasData());
    // The server's status is kept, but the text is the app's own sentence and not the "down" of
    // the answer.
    EXPECT_EQ(published[1].statusCode(), 503);
    EXPECT_EQ(published[1].error().toString(),
              LocalizationInitializer::instance().appStrings().notificationServiceCommunicationFailed());

    // A success without a body is no data either.
    backend.on("GET", detailsPath, FakeAnswer::statusOnly(204));
    EXPECT_FALSE(resultOf((*repo)->refresh()).success);
    EXPECT_TRUE(details().hasError());
    EXPECT_EQ(details().statusCode(), 204);
    (*repo)->detailsState.removeListener(listener);
}

// Messages sent while the client was away do not reach it, so a reconnect has to count as a
// possible change. The 15 s leave time for the broker to come back and the client to connect
// again.
TEST_F(ActionOptionsTest, TheBrokerBackAfterAnOutageReloadsTheDetails)
{
    ASSERT_TRUE(broker.restart());
    EXPECT_TRUE(waitFor([&] { return requests("GET", detailsPath) == 2; }, 15000));
}

TEST_F(SessionReposTest, AnIdOfAllLevelsHasNoActionsAndIsNeverAskedFor)
{
    // The id n1 has no level part such as the _3 in n1_3. The repository goes into its error state
    // at once, without a load, and that state is the answer the screen shows.
    HeldRepo repo(SpecificNotificationActionOptionsRepo::acquire(QStringLiteral("n1")));
    const auto &state = repo->detailsState.value();
    ASSERT_TRUE(state.hasError());
    EXPECT_EQ(state.statusCode(), SpecificNotificationActionOptionsRepo::allLevelsStatusCode);
    EXPECT_EQ(state.error().toString(), LocalizationInitializer::instance().appStrings().viewStatusForSpecificLocation());
    // The topic is subscribed all the same, so the update published next does arrive and has to be
    // ignored.
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("api/notification/n1/update")));

    ASSERT_TRUE(publish(QStringLiteral("api/notification/n1/update"), updatePayload("n1", 7)));
    // The broker back after an outage: the update stream's reconnect reaches
    // this repository too, and still asks nothing.
    HeldRepo<SpecificNotificationUpdateStreamRepo> stream(SpecificNotificationUpdateStreamRepo::acquire());
    // Without this signal the absence of requests could merely mean that the connection was not
    // back yet.
    bool reconnected = false;
    auto listening = stream->apiUpdateSubscriber()->onReconnect().listen(
        [&](const SystemConnectionStatusData &) { reconnected = true; });
    ASSERT_TRUE(broker.restart());
    ASSERT_TRUE(waitFor([&] { return reconnected; }, 15000));
    EXPECT_TRUE(noMoreRequestsUnder("/notifications/n1"));
    // The prefix check above looks at the time after the reconnect; this one covers the whole
    // test, including the update sent before the restart.
    EXPECT_EQ(requests("GET", "/notifications/n1/details"), 0);
    EXPECT_EQ(repo->detailsState.value().statusCode(), -1);
}

TEST_F(SessionReposTest, ScreensOfOneNotificationShareItsTopicUntilTheLastGivesItBack)
{
    backend.on("GET", detailsPath, FakeAnswer::json(detailsAnswer(1)));
    auto first = std::make_unique<HeldRepo<SpecificNotificationActionOptionsRepo>>(
        SpecificNotificationActionOptionsRepo::acquire(QStringLiteral("n1_3")));
    auto second = std::make_unique<HeldRepo<SpecificNotificationActionOptionsRepo>>(
        SpecificNotificationActionOptionsRepo::acquire(QStringLiteral("n1_3")));
    // The first star opens the unique_ptr, the second the holder: both handles lead to the same
    // repository.
    EXPECT_EQ(&**first, &**second);
    // The update history screen of the same notification.
    auto history = std::make_unique<HeldRepo<SpecificNotificationUpdateStreamRepo>>(
        SpecificNotificationUpdateStreamRepo::acquire());
    (*history)->addLocations({QStringLiteral("n1_3")});
    // Filled from the history's update stream, which passes on each update of its locations,
    // including statuses for which the actions do not reload.
    QList<std::string> heard;
    auto listening = (*history)->onNotificationUpdate().listen(
        [&](const MyNotificationUpdateDto &update) { heard << update.id; });

    ASSERT_TRUE(broker.waitForSubscription(n1Topic));
    ASSERT_TRUE(waitFor([&] { return (*first)->detailsState.value().hasData(); }));
    // The broker saw one SUBSCRIBE although three handles need the topic, and the two action
    // handles shared one load.
    EXPECT_EQ(broker.subscriptionCount(n1Topic), 1);
    EXPECT_EQ(requests("GET", detailsPath), 1);
    // Two and not three: the shared action repository counts once and the history once.
    EXPECT_EQ((*history)->apiUpdateSubscriber()->countOf(n1Topic), 2);

    // Status 4 reloads no details but is still an update for the history.
    ASSERT_TRUE(publish(n1Topic, updatePayload("n1_3", 4)));
    ASSERT_TRUE(waitFor([&] { return heard.size() == 1; }));

    first.reset();
    second.reset();
    // The resource key is the class name, a space and the id. At 0 the last handle is gone and so
    // is the repository.
    EXPECT_EQ(ResourceMgr::instance().countOf(QStringLiteral("SpecificNotificationActionOptionsRepo n1_3")), 0);
    EXPECT_EQ((*history)->apiUpdateSubscriber()->countOf(n1Topic), 1);
    // Waits for an UNSUBSCRIBE that must not come, hence the ignored result. The history still
    // uses the topic.
    waitFor([&] { return broker.unsubscribeCount(n1Topic) > 0; }, 300);
    EXPECT_EQ(broker.unsubscribeCount(n1Topic), 0);

    (*history)->removeLocations({QStringLiteral("n1_3")});
    EXPECT_TRUE(waitFor([&] { return broker.unsubscribeCount(n1Topic) == 1; }));
    // An id that would widen the subscription is never a topic.
    (*history)->addLocations({QStringLiteral("+"), QStringLiteral("a/b"), QString()});
    // As topic segments "+" would match any notification, "a/b" would make two levels and the
    // empty id an empty one. All three are dropped without a subscription.
    EXPECT_TRUE((*history)->apiUpdateSubscriber()->topics().isEmpty());
    // The listener writes to a local list, so it is cancelled before the history is given back.
    listening.cancel();
    history.reset();
    EXPECT_EQ(ResourceMgr::instance().countOf(QStringLiteral("SpecificNotificationUpdateStreamRepo")), 0);
}

// --- One notification's content ---------------------------------------------

const std::string kBaseData =
    R"({"id":"n7","categoryId":"11","type":2,"title":"Red alarm","locationId":"room-1",)"
    R"("locationName":"Room 101","locationType":4,"time":"2024-03-05T08:15:30.123Z"})";

// One notification type with the path it loads from, the record served there and the place of its
// content in the variant.
struct ContentCase
{
    const char *name;
    NotificationType type;
    QByteArray path;
    std::string body;
    // Index of the alternative in the content variant, 0 for simple text up to 3 for
    // undeliverable. Reordering the variant's types means changing these numbers.
    std::size_t variantIndex;
};

void PrintTo(const ContentCase &c, std::ostream *os)
{
    *os << c.name;
}

class ContentTest : public SessionReposTest, public ::testing::WithParamInterface<ContentCase>
{
};

TEST_P(ContentTest, EachTypeLoadsItsOwnRecordOnce)
{
    const ContentCase &c = GetParam();
    backend.on("GET", c.path, FakeAnswer::json(QByteArray::fromStdString(c.body)));
    HeldRepo repo(SpecificNotificationContentRepo::acquire(QStringLiteral("n7"), c.type));
    // The type counts only for the instance made.
    HeldRepo again(SpecificNotificationContentRepo::acquire(QStringLiteral("n7"), NotificationType::swaggerGeneratedUnknown));
    // The id alone is the key: asking for n7 with another type returns the instance that exists,
    // which keeps its first type.
    EXPECT_EQ(&*again, &*repo);
    // Waits for the end of loading and not for data, so that a failed load reaches the next
    // assertion, which prints its error.
    ASSERT_TRUE(waitFor([&] { return !repo->contentState.value().isLoading(); }));
    const auto &state = repo->contentState.value();
    ASSERT_TRUE(state.hasData()) << state.error().toString().toStdString();
    EXPECT_EQ(state.data()->notificationId, QStringLiteral("n7"));
    EXPECT_EQ(state.data()->notificationType, c.type);
    EXPECT_EQ(state.data()->content.index(), c.variantIndex);
    // The second acquire loaded nothing.
    EXPECT_EQ(requests("GET", c.path), 1);

    // A refresh that fails shows the answer's status.
    backend.on("GET", c.path, FakeAnswer::text("gone", 404));
    // The returned value is left aside; the state published by the refresh is what the test looks
    // at.
    QCoro::waitFor(repo->refresh());
    EXPECT_EQ(repo->contentState.value().statusCode(), 404);
    EXPECT_TRUE(repo->contentState.value().hasError());
}

// Each path is answered with the record of its own type, so a request to the wrong path finds no
// such answer. The undeliverable record has no notificationType field; its type comes from the one
// passed to acquire.
INSTANTIATE_TEST_SUITE_P(
    Types, ContentTest,
    ::testing::Values(
        ContentCase{"simpleText", NotificationType::simpletext, "/history/simple-text/n7",
                    R"({"notificationType":0,"baseData":)" + kBaseData + R"(,"message":"Call me"})", 0},
        ContentCase{"labReport", NotificationType::labreport, "/history/lab-report/n7",
                    R"({"notificationType":1,"baseData":)" + kBaseData +
                        R"(,"patientId":"p1","patientName":"Ann Lee","data":{"labReportValue":2,"rangeResults":[]}})",
                    1},
        ContentCase{"patientAlarm", NotificationType::patientalarm, "/history/patient-alarm/n7",
                    R"({"notificationType":2,"baseData":)" + kBaseData +
                        R"(,"patientId":"p1","patientName":"Ann Lee","data":{"type":3,"numericValues":[],)"
                        R"("alarmColorHex":"FF0000","alarmText":"HR HIGH"}})",
                    2},
        ContentCase{"undeliverable", NotificationType::undeliverablenotification, "/history/undeliverable/n7",
                    R"({"baseData":)" + kBaseData +
                        R"(,"reason":2,"undeliveredNotificationId":"n0","undeliveredNotificationType":1})",
                    3}),
    [](const auto &info) { return std::string(info.param.name); });

// Nothing to load for a type newer than this version: the content is the
// type alone, at once, and no request is made.
TEST_F(SessionReposTest, ContentOfAnUnknownTypeIsTheTypeAloneWithoutARequest)
{
    HeldRepo repo(SpecificNotificationContentRepo::acquire(QStringLiteral("n8"), NotificationType::swaggerGeneratedUnknown));
    // Read with no event loop in between: the content is there when acquire returns.
    const auto &state = repo->contentState.value();
    ASSERT_TRUE(state.hasData());
    EXPECT_EQ(state.data()->notificationType, NotificationType::swaggerGeneratedUnknown);
    EXPECT_EQ(state.data()->notificationId, QStringLiteral("n8"));
    EXPECT_TRUE(noMoreRequestsUnder("/history/"));
    // The check before it covers requests still to come, this one those made since the session
    // started.
    EXPECT_EQ(requestsUnder("/history/"), 0);
    // The skipped load leaves a log entry, which is the one trace of an unknown type apart from
    // the content.
    const bool logged = std::any_of(env.logger->records.begin(), env.logger->records.end(), [](const auto &r) {
        return r.message == QStringLiteral("Invalid notification type: NotificationType.swaggerGeneratedUnknown");
    });
    EXPECT_TRUE(logged);
}

// --- Announcements and the system status ------------------------------------

QByteArray announcementsAnswer(const QStringList &titles)
{
    // Made an array explicitly, so that no titles give [] and not null.
    ordered_json list = ordered_json::array();
    for (const QString &title : titles)
        list.push_back({{"id", title.toStdString()},
                        {"categoryId", "29"},
                        {"title", title.toStdString()},
                        {"message", "m"},
                        {"time", "2026-03-05T10:00:00Z"}});
    return jsonText(list);
}

// A notification as it arrives on an announcement topic. The location type is a plain number cast
// to the enum, 3 for unit-1 and 2 for fac-1, the same number as in the topic.
QByteArray announcementNotification(const std::string &locationId, int locationType)
{
    return jsonText(MyNotificationDto{.id = "pa-9",
                                      .time = *WireDateTime::parse("2026-03-05T10:00:00Z"),
                                      .title = "Drill",
                                      .type = NotificationType::simpletext,
                                      .locId = locationId,
                                      .loc = "Ward",
                                      .locType = LocationType(locationType),
                                      .cat = "29"}
                        .toJson());
}

TEST_F(SessionReposTest, AnnouncementsReloadForTheirOwnLocationOnly)
{
    const QByteArray path = "/public/announcements/unit-1";
    backend.on("GET", path, FakeAnswer::json(announcementsAnswer({"Drill"})));
    HeldRepo first(SpecificLocationPublicAnnouncementsRepo::acquire(QStringLiteral("unit-1")));
    HeldRepo second(SpecificLocationPublicAnnouncementsRepo::acquire(QStringLiteral("unit-1")));
    // Two handles on one location share the repository, so the request counts below stand for
    // both.
    EXPECT_EQ(&*first, &*second);
    ASSERT_TRUE(waitFor([&] { return first->announcementsState.value().hasData(); }));
    EXPECT_EQ(first->announcementsState.value().data()->at(0).title, "Drill");
    const QString unitTopic = QStringLiteral("public/locations/3/unit-1");
    const QString facilityTopic = QStringLiteral("public/locations/2/fac-1");
    // Both topics have to be in place, or the facility's message would be ignored just because it
    // was never delivered.
    ASSERT_TRUE(broker.waitForSubscription(unitTopic));
    ASSERT_TRUE(broker.waitForSubscription(facilityTopic));

    // Another location's announcement asks for nothing.
    ASSERT_TRUE(publish(facilityTopic, announcementNotification("fac-1", 2)));
    // Set between the two messages; the second title then shows that a load followed.
    backend.on("GET", path, FakeAnswer::json(announcementsAnswer({"Drill", "Lift"})));
    ASSERT_TRUE(publish(unitTopic, announcementNotification("unit-1", 3)));
    ASSERT_TRUE(waitFor([&] { return first->announcementsState.value().data()->size() == 2; }));
    EXPECT_TRUE(noMoreRequestsUnder("/public/"));
    // The first load and the one for unit-1. A reload for the facility's message would make it 3.
    EXPECT_EQ(requests("GET", path), 2);
    EXPECT_EQ(requests("GET", "/public/announcements/fac-1"), 0);

    // A refresh shows no progress; a failure is an error state with its status.
    backend.on("GET", path, FakeAnswer::text("down", 500));
    QList<bool> loading;
    // A new listener first gets the current state and then the changes.
    auto listening = first->announcementsState.stream().listen(
        [&](const DataState<SpecificLocationPublicAnnouncementsRepo::Announcements> &s) { loading << s.isLoading(); });
    const RestResponse<SpecificLocationPublicAnnouncementsRepo::Announcements> answer = resultOf(first->refresh());
    EXPECT_EQ(answer.statusCode(), 500);
    // The state at listening and the failed refresh make two. A progress state in between would
    // have added a third entry, with true in it.
    ASSERT_TRUE(waitFor([&] { return loading.size() == 2; }));
    EXPECT_EQ(loading, QList<bool>({false, false}));
    EXPECT_EQ(first->announcementsState.value().statusCode(), 500);
}

TEST_F(SessionReposTest, TheSystemStatusIsRepublishedOnEveryReport)
{
    HeldRepo repo(SystemStatusRepo::acquire());
    // The status is put together in the app, so it has data at once and needs no load.
    ASSERT_TRUE(repo->systemStatusState.value().hasData());
    std::vector<SystemConnectionStatusData> published;
    auto listening = repo->systemStatusState.stream().listen(
        [&](const DataState<SystemStatusModel> &s) { published.push_back(s.data()->connectionStatus); });
    // The current status, delivered to the new listener before any report.
    ASSERT_TRUE(waitFor([&] { return published.size() == 1; }));
    // Connected (the client subscribes the status topics once it is), and the
    // status of the connection heard.
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("conn_status")));
    // The condition is never true, so this always waits the full 200 ms. It lets the status
    // messages of the connection itself arrive, so that the count taken next stands still.
    waitFor([] { return false; }, 200);
    ASSERT_TRUE(published.back().disconnectedServices.isEmpty());
    const std::size_t before = published.size();

    // A report that a service is down puts it into the list of disconnected services.
    ASSERT_TRUE(report(SystemServiceType::topology, false));
    ASSERT_TRUE(waitFor([&] { return published.size() == before + 1; }));
    EXPECT_EQ(published.back().disconnectedServices, QList<SystemServiceType>({SystemServiceType::topology}));

    // A service that reports connected without having been down changes no
    // list, and is still a new status.
    ASSERT_TRUE(report(SystemServiceType::usermanagement, true));
    // One more publication although both lists are as before. Topology stays listed, because the
    // report was about another service.
    ASSERT_TRUE(waitFor([&] { return published.size() == before + 2; }));
    EXPECT_TRUE(published.back().updatedServices.isEmpty());
    EXPECT_EQ(published.back().disconnectedServices, QList<SystemServiceType>({SystemServiceType::topology}));

    // Cancelled before the release, as it writes to a local vector.
    listening.cancel();
    repo.release();
    EXPECT_EQ(ResourceMgr::instance().countOf(QStringLiteral("SystemStatusRepo")), 0);
    // Released, it no longer listens.
    EXPECT_TRUE(report(SystemServiceType::topology, true));
}

// --- Location settings and roles --------------------------------------------

const QByteArray locationPath = "/config/location/unit-1/profiles";
const QString locationTopic = QStringLiteral("api/config/locations/unit-1");

// The default profile id is the marker that tells one answer from the next: p1 at first, p2 after
// a change.
QByteArray locationSettingsAnswer(const std::string &defaultProfile)
{
    return jsonText(LocationNotificationSettingDto{
        .locationId = "unit-1",
        .defaultProfileId = defaultProfile,
        .profileDefinitions = {LocationNotificationRoleSettingDto{.locationId = "unit-1",
                                                                  .notificationProfileId = defaultProfile}}}
                        .toJson());
}

// Holds the settings of unit-1, loaded once with p1 and ready to receive change messages.
class LocationSettingsTest : public SessionReposTest
{
protected:
    void SetUp() override
    {
        SessionReposTest::SetUp();
        backend.on("GET", locationPath, FakeAnswer::json(locationSettingsAnswer("p1")));
        repo = std::make_unique<HeldRepo<LocationNotificationSettingsRepo>>(
            LocationNotificationSettingsRepo::acquire(QStringLiteral("unit-1")));
        ASSERT_TRUE(waitFor([&] { return settings().hasData(); }));
        ASSERT_TRUE(broker.waitForSubscription(locationTopic));
        // A write waits for its change message only while updates can arrive and reloads by itself
        // otherwise. Without this wait the write tests could take the other path.
        ASSERT_TRUE(waitFor([&] { return (*repo)->updatesCanArrive(); }));
    }
    void TearDown() override { repo.reset(); }
    const DataState<LocationNotificationSettingDto> &settings() const { return (*repo)->settingsState.value(); }
    // Gives an empty string while there is no data, so it can be polled during a load.
    std::string defaultProfile() const { return settings().hasData() ? settings().data()->defaultProfileId : ""; }

    std::unique_ptr<HeldRepo<LocationNotificationSettingsRepo>> repo;
};

TEST_F(LocationSettingsTest, TwoScreensShareOneRepositoryWhichReloadsOnItsTopic)
{
    {
        // The inner scope gives the second handle back before the rest of the test. The count of 2
        // is this handle and the fixture's.
        HeldRepo again(LocationNotificationSettingsRepo::acquire(QStringLiteral("unit-1")));
        EXPECT_EQ(&*again, &**repo);
        EXPECT_EQ(ResourceMgr::instance().countOf(QStringLiteral("LocationNotificationSettingsRepo unit-1")), 2);
    }
    EXPECT_EQ(broker.subscriptionCount(locationTopic), 1);
    EXPECT_EQ(requests("GET", locationPath), 1);

    backend.on("GET", locationPath, FakeAnswer::json(locationSettingsAnswer("p2")));
    ASSERT_TRUE(publish(locationTopic, "{}"));
    ASSERT_TRUE(waitFor([&] { return defaultProfile() == "p2"; }));
    // Another location's topic must not touch unit-1; the count of 2 below is the first load and
    // the reload for unit-1.
    ASSERT_TRUE(publish(QStringLiteral("api/config/locations/unit-2"), "{}"));
    EXPECT_TRUE(noMoreRequestsUnder("/config/location/"));
    EXPECT_EQ(requests("GET", locationPath), 2);

    // A change may have been missed during the outage, so the reconnect brings the third load.
    ASSERT_TRUE(broker.restart());
    EXPECT_TRUE(waitFor([&] { return requests("GET", locationPath) == 3; }, 15000));
}

TEST_F(LocationSettingsTest, AWriteAnswersWithTheReloadItsChangeMessageCaused)
{
    backend.on("PATCH", "/config/location/unit-1/profiles/p2", acceptAndTell(locationTopic));
    // The change message follows the PATCH answer after 50 ms and the reload takes another 100 ms.
    // A write that answered before its reload was done would still show p1 below.
    backend.on("GET", locationPath, FakeAnswer::json(locationSettingsAnswer("p2")).after(100));
    const NetworkResponse<void> result = resultOf((*repo)->setDefaultProfile(QStringLiteral("p2")));
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.statusCode, 200);
    // Answered with the new settings in place.
    EXPECT_EQ(defaultProfile(), "p2");
    // The first load and the reload caused by the message; the write adds no load of its own.
    EXPECT_EQ(requests("GET", locationPath), 2);

    // The mapping goes out as the profile's definition at this location.
    ordered_json mapping = {{"Nurse", {"unit-1-nurse"}}};
    backend.on("PUT", locationPath, acceptAndTell(locationTopic));
    EXPECT_TRUE(resultOf((*repo)->addOrUpdateProfile(QStringLiteral("p3"), WireJsonObject(mapping))).success);
    // value(0) gives a default request when none was made, instead of reading past the end.
    const FakeRequest put = backend.requestsTo("PUT", locationPath).value(0);
    // Objects of ordered_json compare as sequences, so the order of the keys is part of this
    // check.
    EXPECT_EQ(ordered_json::parse(put.body.toStdString()),
              ordered_json({{"locationId", "unit-1"},
                            {"notificationProfileId", "p3"},
                            {"abstractRoleToRealRoleMapping", mapping}}));

    // A refused write answers at once with its failure and loads nothing.
    backend.on("DELETE", "/config/location/unit-1/profiles/p1", FakeAnswer::text("in use", 409));
    // Taken here, as the writes above brought reloads of their own.
    const int loads = requests("GET", locationPath);
    const NetworkResponse<void> refused = resultOf((*repo)->removeProfile(QStringLiteral("p1")));
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.statusCode, 409);
    EXPECT_TRUE(noMoreRequestsUnder(locationPath));
    EXPECT_EQ(requests("GET", locationPath), loads);
}

TEST_F(LocationSettingsTest, AWriteWhoseChangeMessageNeverComesAnswers408AfterFiveSeconds)
{
    // With a clock moved by hand the five seconds take no real time.
    auto clock = std::make_shared<testsupport::ManualClock>();
    // Owned by the wait that asked for it; this pointer is a view of it. It stays null until the
    // repository starts waiting.
    testsupport::ManualTimer *timer = nullptr;
    // Registered before the write, which gets its timer from here. The factory refers to locals of
    // this test, so it has to be unregistered before they go.
    ServiceLocator::registerSingleton<RefreshWaitTimers>(std::make_shared<RefreshWaitTimers>(RefreshWaitTimers{[&] {
        auto made = std::make_unique<testsupport::ManualTimer>(clock);
        timer = made.get();
        return made;
    }}));
    backend.on("DELETE", "/config/location/unit-1/profiles/p1", FakeAnswer::statusOnly(200));
    // Empty while the write is still waiting.
    std::optional<NetworkResponse<void>> result;
    // The lambda captures nothing on purpose. The closure dies at the end of this statement while
    // the coroutine lives on, and captures would die with it; parameters are kept in the
    // coroutine's frame.
    auto removing = [](LocationNotificationSettingsRepo &repo, std::optional<NetworkResponse<void>> *into) -> QCoro::Task<void> {
        auto task = repo.removeProfile(QStringLiteral("p1"));
        *into = co_await std::move(task);
    }(**repo, &result);
    ASSERT_TRUE(waitFor([&] { return timer != nullptr; }));
    // The wait asks for exactly the time limit, so advancing by the same amount fires it.
    EXPECT_EQ(timer->lastDelay(), WaitForDataRefresh::refreshTimeLimit);
    timer->advance(WaitForDataRefresh::refreshTimeLimit);
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    EXPECT_FALSE(result->success);
    // The server had answered 200. The 408 is made in the app and says that the change was not
    // confirmed in time.
    EXPECT_EQ(result->statusCode, 408);
    // Giving up does not load either: the first load is still the only one.
    EXPECT_EQ(requests("GET", locationPath), 1);
    ServiceLocator::unregister<RefreshWaitTimers>();
}

TEST_F(LocationSettingsTest, WhileTheNotificationServiceIsDownAWriteReloadsAtOnce)
{
    ASSERT_TRUE(report(SystemServiceType::notificationservice, false));
    // The report travels through the broker, so the write has to wait until the repository knows
    // that no change messages will come.
    ASSERT_TRUE(waitFor([&] { return !(*repo)->updatesCanArrive(); }));
    // No change message follows this write.
    backend.on("PATCH", "/config/location/unit-1/profiles/p2", FakeAnswer::statusOnly(200));
    backend.on("GET", locationPath, FakeAnswer::json(locationSettingsAnswer("p2")));
    QElapsedTimer clock;
    clock.start();
    const NetworkResponse<void> result = resultOf((*repo)->setDefaultProfile(QStringLiteral("p2")));
    // Below the five-second limit of the wait, so a write that had waited for a message in vain
    // would fail here.
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(defaultProfile(), "p2");
}

TEST_F(LocationSettingsTest, AWriteForALocationWithoutATopicReloadsAtOnce)
{
    // "/" can be no topic segment: no change message can come for it.
    const QByteArray path = "/config/location/ward%2F2/profiles";
    backend.on("GET", path, FakeAnswer::json(locationSettingsAnswer("p1")));
    // The id is passed with its slash; in the request path it appears encoded as %2F, so it stays
    // one segment.
    HeldRepo ward(LocationNotificationSettingsRepo::acquire(QStringLiteral("ward/2")));
    ASSERT_TRUE(waitFor([&] { return ward->settingsState.value().hasData(); }));
    EXPECT_TRUE(ward->apiUpdateSubscriber()->topics().isEmpty());
    // Updates could arrive in general. It is the missing topic and not the state of the connection
    // that makes the write below reload at once.
    EXPECT_TRUE(ward->updatesCanArrive());

    backend.on("PATCH", path + "/p2", FakeAnswer::statusOnly(200));
    backend.on("GET", path, FakeAnswer::json(locationSettingsAnswer("p2")));
    QElapsedTimer clock;
    clock.start();
    const NetworkResponse<void> result = resultOf(ward->setDefaultProfile(QStringLiteral("p2")));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.statusCode, 200);
    EXPECT_EQ(ward->settingsState.value().data()->defaultProfileId, "p2");
}

TEST_F(SessionReposTest, RolesReloadWhenTopologyStartsAndOnNoTopic)
{
    // Each location gets a role id of its own, so a mixed-up answer would be seen.
    const auto roles = [](const char *id) {
        return jsonText(ordered_json::array({RoleDto{.id = id, .name = "Nurse", .idOfLocation = "unit-1"}.toJson()}));
    };
    backend.on("GET", "/topology/unit-1/roles", FakeAnswer::json(roles("r1")));
    backend.on("GET", "/topology/unit-2/roles", FakeAnswer::json(roles("r2")));
    HeldRepo unit1(SpecificLocationRolesRepo::acquire(QStringLiteral("unit-1")));
    HeldRepo unit2(SpecificLocationRolesRepo::acquire(QStringLiteral("unit-2")));
    ASSERT_TRUE(waitFor([&] { return unit1->rolesState.value().hasData() && unit2->rolesState.value().hasData(); }));
    EXPECT_EQ(unit1->rolesState.value().data()->at(0).id, "r1");
    // Roles have no change topic; they learn of changes from the topology service's start.
    EXPECT_TRUE(unit1->apiUpdateSubscriber()->topics().isEmpty());

    // Neither a settings change for the same location nor the start of another service may load
    // roles. The prefix below covers both units.
    ASSERT_TRUE(publish(QStringLiteral("api/config/locations/unit-1"), "{}"));
    ASSERT_TRUE(reportStarted(SystemServiceType::patientmanagement));
    EXPECT_TRUE(noMoreRequestsUnder("/topology/unit-"));

    ASSERT_TRUE(reportStarted(SystemServiceType::topology));
    // One start message reaches both repositories, each with its second load.
    EXPECT_TRUE(waitFor([&] {
        return requests("GET", "/topology/unit-1/roles") == 2 && requests("GET", "/topology/unit-2/roles") == 2;
    }));

    backend.on("GET", "/topology/unit-1/roles", FakeAnswer::text("down", 503));
    QCoro::waitFor(unit1->refresh());
    EXPECT_EQ(unit1->rolesState.value().statusCode(), 503);
}

// --- System and user-management settings ------------------------------------

// Both settings repositories behave alike; each case drives one through the
// same steps.
struct SettingsCase
{
    // Suffix of the test's name and the text shown on a failure.
    const char *name;
    QByteArray path;
    // PATCH for the one repository, PUT for the other.
    QByteArray writeMethod;
    QString topic;
    QByteArray answer;        // what the server holds
    QByteArray changedAnswer; // after someone else changed it
    // The held model as a list of its values; none without data.
    std::function<std::optional<QList<qint64>>()> heldValues;
    // The held settings, otherwise unchanged, saved with their first value set.
    std::function<QCoro::Task<NetworkResponse<void>>(qint64 firstValue)> saveFirstValue;
    std::function<QCoro::Task<NetworkResponse<void>>()> refresh;
    // True while the held state is a progress state.
    std::function<bool()> isLoading;
    // Acquiring starts the first load, so the answer has to be set before this is called.
    std::function<void()> acquire;
    std::function<void()> release;
    // The keys of the request body in the order they are sent; compared as a list, so the order
    // counts.
    QStringList writtenKeys;
};

// The cases are built before any session exists, so they hold no repository but reach it through
// these two pointers when called. One of them is set while a settings test runs. Release empties
// the pointer before giving the repository back, which is how a test can tell which case it is in.
std::shared_ptr<NotificationSystemSettingsRepo> systemRepo;
std::shared_ptr<UserManagementSettingsRepo> userRepo;

// The key in the two answers and the one in writtenKeys differ by a letter, Periond when read and
// Period when written. They are separate texts and have to stay as they are. The first value goes
// from 24 to 48 in the changed answer, the others stay.
SettingsCase systemSettingsCase()
{
    return SettingsCase{
        .name = "system",
        .path = "/config/notificationsettings",
        .writeMethod = "PATCH",
        .topic = NotificationSystemSettingsRepo::topic,
        .answer = R"({"notificationTtl":24,"notDeliveredEscalationTimePeriond":5,"maxRestartTimeForRecovery":10})",
        .changedAnswer = R"({"notificationTtl":48,"notDeliveredEscalationTimePeriond":5,"maxRestartTimeForRecovery":10})",
        .heldValues = []() -> std::optional<QList<qint64>> {
            const auto s = systemRepo->settings();
            // Without data there is nothing to list, and the empty result tells a test so.
            if (!s)
                return std::nullopt;
            return QList<qint64>{s->notificationTtl, s->notDeliveredEscalationTimePeriod, s->maxRestartTimeForRecovery};
        },
        .saveFirstValue = [](qint64 v) { return systemRepo->updateSettings(systemRepo->settings()->copyWith({.notificationTtl = v})); },
        .refresh = [] { return systemRepo->refresh(); },
        .isLoading = [] { return systemRepo->settingsState.value().isLoading(); },
        .acquire = [] { systemRepo = NotificationSystemSettingsRepo::acquire(); },
        .release = [] { std::exchange(systemRepo, nullptr)->release(); },
        .writtenKeys = {"notificationTtl", "notDeliveredEscalationTimePeriod", "maxRestartTimeForRecovery"}};
}

// Saved with PUT and with two values, of which the first goes from 12 to 8 in the changed answer.
SettingsCase userManagementCase()
{
    return SettingsCase{
        .name = "userManagement",
        .path = "/auth/settings",
        .writeMethod = "PUT",
        .topic = UserManagementSettingsRepo::topic,
        .answer = R"({"maxSessionDuration":12,"maxUserSessionCount":3})",
        .changedAnswer = R"({"maxSessionDuration":8,"maxUserSessionCount":3})",
        .heldValues = []() -> std::optional<QList<qint64>> {
            const auto s = userRepo->settings();
            if (!s)
                return std::nullopt;
            return QList<qint64>{s->maxSessionDuration, s->maxUserSessionCount};
        },
        .saveFirstValue = [](qint64 v) { return userRepo->updateSettings(userRepo->settings()->copyWith({.maxSessionDuration = v})); },
        .refresh = [] { return userRepo->refresh(); },
        .isLoading = [] { return userRepo->settingsState.value().isLoading(); },
        .acquire = [] { userRepo = UserManagementSettingsRepo::acquire(); },
        .release = [] { std::exchange(userRepo, nullptr)->release(); },
        .writtenKeys = {"maxSessionDuration", "maxUserSessionCount"}};
}

void PrintTo(const SettingsCase &c, std::ostream *os)
{
    *os << c.name;
}

// Starts each test with one load done and the change topic subscribed, whichever repository the
// case stands for.
class SettingsReposTest : public SessionReposTest, public ::testing::WithParamInterface<SettingsCase>
{
protected:
    void SetUp() override
    {
        SessionReposTest::SetUp();
        const SettingsCase &c = GetParam();
        backend.on("GET", c.path, FakeAnswer::json(c.answer));
        c.acquire();
        // The first load has to be over, as the tests read first() straight away.
        ASSERT_TRUE(waitFor([&] { return c.heldValues().has_value(); }));
        ASSERT_TRUE(broker.waitForSubscription(c.topic));
    }
    // The pointers are globals and outlive the fixture, so the repository has to be given back
    // here, while the session still stands.
    void TearDown() override { GetParam().release(); }
    // Dereferences the held values without a check, so it may be called only while the repository
    // has data.
    qint64 first() const { return GetParam().heldValues()->first(); }
};

TEST_P(SettingsReposTest, ChangeMessagesAndReconnectsReloadAndOnlyRefreshShowsProgress)
{
    const SettingsCase &c = GetParam();
    const qint64 initial = first();
    backend.on("GET", c.path, FakeAnswer::json(c.changedAnswer));
    ASSERT_TRUE(publish(c.topic, "{}"));
    // Polling first() works because a reload caused by a message keeps the old model until the new
    // one is in. During a refresh it would not.
    ASSERT_TRUE(waitFor([&] { return first() != initial; }));
    EXPECT_EQ(requests("GET", c.path), 2);

    ASSERT_TRUE(broker.restart());
    EXPECT_TRUE(waitFor([&] { return requests("GET", c.path) == 3; }, 15000));
    // A reload after a reconnect is a quiet one too.
    EXPECT_FALSE(c.isLoading());

    // The delay keeps the refresh under way while the next two checks run, and the original answer
    // makes its end visible.
    backend.on("GET", c.path, FakeAnswer::json(c.answer).after(100));
    auto refreshing = c.refresh();
    // Read right after the call, before any event is handled: refresh publishes its progress
    // before it first suspends.
    EXPECT_TRUE(c.isLoading());
    // Unlike the notification details, these settings are not shown while a refresh runs.
    EXPECT_FALSE(c.heldValues());
    EXPECT_TRUE(resultOf(std::move(refreshing)).success);
    EXPECT_EQ(first(), initial);

    // A success without a body is an error, not a progress for ever.
    backend.on("GET", c.path, FakeAnswer::statusOnly(204));
    const NetworkResponse<void> empty = resultOf(c.refresh());
    EXPECT_FALSE(empty.success);
    EXPECT_FALSE(c.isLoading());
    // The model from before the refresh does not come back after the failure.
    EXPECT_FALSE(c.heldValues());
}

TEST_P(SettingsReposTest, ASavedModelIsPublishedOnSuccessEvenWhenUnchangedAndKeptOnFailure)
{
    const SettingsCase &c = GetParam();
    const qint64 initial = first();
    // Answered without a change message: the model sent is what shows.
    backend.on(c.writeMethod, c.path, FakeAnswer::statusOnly(200));
    int publications = 0;
    // Generic because the two repositories have different state types.
    const auto countPublications = [&](auto &repo) { return repo->settingsState.addListener([&] { ++publications; }); };
    // The pointer that is set decides which repository is listened to. The same test at the end
    // has to choose the same one for the removal.
    const auto listener = systemRepo ? countPublications(systemRepo) : countPublications(userRepo);

    NetworkResponse<void> saved = resultOf(c.saveFirstValue(initial + 1));
    EXPECT_TRUE(saved.success);
    // With 24 at the start the model now holds 25. No GET answer could have given that value, so
    // it is the model that was sent.
    EXPECT_EQ(first(), initial + 1);
    EXPECT_EQ(publications, 1);
    // The same value once more: the model does not change, yet it is sent and published again, so
    // a screen waiting for the outcome hears of it.
    saved = resultOf(c.saveFirstValue(initial + 1));
    EXPECT_TRUE(saved.success);
    EXPECT_EQ(publications, 2);
    ASSERT_EQ(backend.requestsTo(c.writeMethod, c.path).size(), 2);
    QStringList keys;
    // Parsed into ordered_json so that the keys keep the order of the body.
    const ordered_json written = ordered_json::parse(backend.requestsTo(c.writeMethod, c.path)[0].body.toStdString());
    for (const auto &[key, value] : written.items())
        keys << QString::fromStdString(key);
    EXPECT_EQ(keys, c.writtenKeys);

    backend.on(c.writeMethod, c.path, FakeAnswer::text("bad", 500));
    const NetworkResponse<void> refused = resultOf(c.saveFirstValue(initial + 5));
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.statusCode, 500);
    // The refused 29 leaves 25 in place, and the next check shows that nothing was published for
    // it.
    EXPECT_EQ(first(), initial + 1);
    EXPECT_EQ(publications, 2);
    if (systemRepo)
        systemRepo->settingsState.removeListener(listener);
    else
        userRepo->settingsState.removeListener(listener);
}

// Runs each test above once per repository, with the case's name as suffix.
INSTANTIATE_TEST_SUITE_P(Repos, SettingsReposTest, ::testing::Values(systemSettingsCase(), userManagementCase()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

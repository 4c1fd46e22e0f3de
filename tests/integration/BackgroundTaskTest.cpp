#include "startup/ForegroundServiceCallback.h"
#include "pipeline/NotificationServiceMgr.h"
#include "pipeline/background/AndroidForegroundServiceTaskHandler.h"
#include "core/ResourceMgr.h"
#include "support/BrokerLauncher.h"
#include "support/EventLoopFlush.h"
#include "support/InProcessForegroundTaskRunner.h"
#include "support/MqttTestClient.h"
#include "support/ServerBackedApp.h"
#include "support/UserNotificationsAnswer.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;
using testsupport::FakeAnswer;
using testsupport::waitFor;

const QString newTopic = QStringLiteral("user/nurse.one/notification/new");
const QString announcementTopic = QStringLiteral("public/locations/3/u1");
const QString updateTopic = QStringLiteral("api/locations/room-7/notification/update");

// Every key of `expected` is in `actual` with the same value (the records
// the task sends may carry more fields than a test publishes).
bool holds(const json &actual, const json &expected)
{
    if (!expected.is_object())
        return actual == expected;
    if (!actual.is_object())
        return false;
    for (const auto &[key, value] : expected.items()) {
        if (!actual.contains(key) || !holds(actual[key], value))
            return false;
    }
    return true;
}

bool hasRecord(const QList<testsupport::RecordingLogger::Record> &records, const QString &message)
{
    return std::any_of(records.begin(), records.end(),
                       [&](const testsupport::RecordingLogger::Record &r) { return r.message == message; });
}

// The background task of the Android variant run by the in-process runner,
// its own start-up against the fake back end and a real broker, with a
// stored session of the user; the test plays the main instance.
class BackgroundTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        auto &backend = app.backend;
        ASSERT_TRUE(backend.listen());
        backend.on("GET", "/notifications/my", FakeAnswer::json(testsupport::userNotificationsAnswer({})));
        backend.on("GET", "/topology/myannouncements", FakeAnswer::json(R"([{"id":"u1","type":3}])"));
        backend.on("GET", "/notifications/sync", FakeAnswer::json("[]"));
        backend.setFallback([](const testsupport::FakeRequest &r) {
            return FakeAnswer::statusOnly(r.method == "POST" && r.path.endsWith("/updates") ? 200 : 404);
        });
        ASSERT_TRUE(app.rememberServer(QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port())));
        app.env.storeSession(QStringLiteral("nurse.one"));
        ASSERT_TRUE(publisher.connectAndWait(broker));
    }

    // The runner starts the task's instance: the entry routine with the test
    // machine's platform services.
    void startTask()
    {
        testsupport::AppTestEnvironment *env = &app.env;
        runner.start([env](ForegroundTaskRunner &r) {
            return startForegroundServiceCallback(r, env->prepareStart());
        });
        ASSERT_TRUE(runner.waitForStart(5000));
        ASSERT_TRUE(broker.waitForSubscription(newTopic));
        // The client's report of its connection, which changes nothing.
        ASSERT_EQ(runner.waitForMessage(4), status(json::array(), json::array()));
    }

    bool publish(const QString &topic, const json &payload)
    {
        return publisher.publishAndWait(topic, QByteArray::fromStdString(payload.dump()));
    }
    // A notification as the broker delivers it, its time as the record
    // writes it back.
    static json record(const QString &id, const QString &title)
    {
        json n = testsupport::myNotification(id, title);
        n["time"] = "2024-03-05T09:00:00.000Z";
        return n;
    }
    static json subscribe(const QString &topic) { return {{"type", 0}, {"topics", {topic.toStdString()}}}; }
    static json unsubscribe(const QString &topic) { return {{"type", 1}, {"topics", {topic.toStdString()}}}; }
    // The message the main instance gets for a connection status.
    static json status(const json &disconnected, const json &updated)
    {
        return {{"type", 4}, {"connectionStatus", {{"disconnectedServices", disconnected}, {"updatedServices", updated}}}};
    }
    json lastOfType(int type) const
    {
        const auto found = runner.messagesOfType(type);
        return found.empty() ? json() : found.back();
    }
    const testsupport::RecordingLogger &logs() const { return *app.env.logger; }

    testsupport::BrokerLauncher broker;
    testsupport::ServerBackedApp app;
    testsupport::MqttTestClient publisher;
    // After the app, so the task ends before the app's shut-down.
    testsupport::InProcessForegroundTaskRunner runner;
};

TEST_F(BackgroundTaskTest, TheTaskRunsItsOwnSessionAlertsByItselfAndReportsWhatItHears)
{
    // Sent before the task has started: it waits for the service.
    runner.sendDataToTask(subscribe(updateTopic));
    startTask();
    ASSERT_TRUE(runner.waitForRequests());
    EXPECT_TRUE(hasRecord(logs().records, QStringLiteral("AndroidForegroundServiceTaskHandler >> _processReceivedData "
                                                         ">> Service not started yet. Waiting...")));
    EXPECT_TRUE(hasRecord(logs().records, QStringLiteral("AndroidForegroundServiceTaskHandler >> _processReceivedData "
                                                         ">> Service started, proceeding...")));
    EXPECT_TRUE(broker.waitForSubscription(updateTopic)) << "applied after the start";
    EXPECT_TRUE(logs().errors.isEmpty());

    // Its own start-up: the background instance, which starts no session
    // by itself; the task started it.
    ASSERT_TRUE(NotificationServiceMgr::instance().isRunning());
    ASSERT_FALSE(runner.messages.empty());
    EXPECT_EQ(runner.messages.front(), (json{{"type", 3}, {"notificationId", nullptr}})) << "nothing rings yet";

    // A new notification: reported, confirmed to the server, rung and shown
    // by the task itself.
    json notification = record(QStringLiteral("n1"), QStringLiteral("Bed exit"));
    notification["alert"] = {{"priority", 5}, {"mode", 0}};
    ASSERT_TRUE(publish(newTopic, notification));
    const json reported = runner.waitForMessage(0);
    ASSERT_FALSE(reported.is_null());
    EXPECT_EQ(reported.size(), 2u);
    EXPECT_TRUE(holds(reported, {{"type", 0}, {"notification", notification}})) << reported.dump();
    EXPECT_FALSE(runner.waitForMessage(3, [](const json &m) { return m["notificationId"] == "n1"; }).is_null());
    EXPECT_TRUE(waitFor([&] { return app.backend.count("POST", "/notifications/n1/updates") == 1; }));
    EXPECT_TRUE(waitFor([&] { return !app.env.localNotifications->shown.isEmpty(); }));

    // A full-screen one: the task has no screen, so it shows a system
    // notification of its own.
    json fullScreen = record(QStringLiteral("n2"), QStringLiteral("Code blue"));
    fullScreen["alert"] = {{"priority", 9}, {"mode", 1}};
    ASSERT_TRUE(publish(newTopic, fullScreen));
    EXPECT_FALSE(runner.waitForMessage(0, [](const json &m) { return m["notification"]["id"] == "n2"; }).is_null());
    EXPECT_TRUE(waitFor([&] {
        const auto &shown = app.env.localNotifications->shown;
        return std::any_of(shown.begin(), shown.end(), [](const auto &s) { return s.title == "Code blue"; });
    }));

    // An announcement of a followed location.
    const json announced = record(QStringLiteral("a1"), QStringLiteral("Drill at noon"));
    ASSERT_TRUE(broker.waitForSubscription(announcementTopic));
    ASSERT_TRUE(publish(announcementTopic, announced));
    const json announcement = runner.waitForMessage(1);
    EXPECT_TRUE(holds(announcement, {{"type", 1},
                                     {"announcement", {{"locationId", "u1"}, {"locationType", 3}, {"notification", announced}}}}))
        << announcement.dump();

    // An update on the topic the main instance asked for.
    ASSERT_TRUE(publisher.publishAndWait(updateTopic, R"({"id":"n1"})"));
    EXPECT_EQ(runner.waitForMessage(5), (json{{"type", 5}, {"apiUpdate", {{"topic", updateTopic.toStdString()}, {"payload", R"({"id":"n1"})"}}}}));
    ASSERT_TRUE(publisher.publishAndWait(QStringLiteral("api/sounds"), QByteArray()));
    EXPECT_EQ(runner.waitForMessage(5, [](const json &m) { return m["apiUpdate"]["topic"] == "api/sounds"; }),
              (json{{"type", 5}, {"apiUpdate", {{"topic", "api/sounds"}, {"payload", nullptr}}}}))
        << "the queue's sounds follow it, and an empty payload is null";

    // Asked to, the task drops the topic at the broker.
    runner.sendDataToTask(unsubscribe(updateTopic));
    ASSERT_TRUE(runner.waitForRequests());
    EXPECT_TRUE(waitFor([&] { return broker.unsubscribeCount(updateTopic) == 1; }));
}

TEST_F(BackgroundTaskTest, EveryConnectionStatusChangeIsReportedAndTheStateIsSentWhenAsked)
{
    startTask();
    // Counted from the task's own service, so each change is matched by one
    // message.
    int changes = 0;
    MyValueNotifier<SystemConnectionStatusData> &statuses =
        NotificationServiceMgr::instance().notificationService().connectionStateListenable();
    const auto listener = statuses.addListener([&] { ++changes; });
    const auto reportsBefore = runner.messagesOfType(4).size();

    runner.sendDataToTask({{"type", 2}});
    ASSERT_TRUE(runner.waitForRequests());
    ASSERT_EQ(runner.messagesOfType(4).size(), reportsBefore + 1);
    EXPECT_EQ(lastOfType(4), status(json::array(), json::array())) << "connected, nothing changed yet";

    ASSERT_TRUE(publisher.publishAndWait(QStringLiteral("conn_status"), R"({"serviceStatuses":[{"service":2,"state":1}]})"));
    ASSERT_TRUE(waitFor([&] { return changes == 1; }));
    EXPECT_EQ(lastOfType(4), status({"nats"}, {{{"serviceType", "nats"}, {"update", "disconnected"}}}));
    ASSERT_TRUE(publisher.publishAndWait(QStringLiteral("system"), R"({"service":1,"updateType":0})"));
    ASSERT_TRUE(waitFor([&] { return changes == 2; }));
    EXPECT_EQ(lastOfType(4), status({"nats"}, {{{"serviceType", "notificationservice"}, {"update", "started"}}}));

    broker.stop();
    ASSERT_TRUE(waitFor([&] { return changes == 3; }, 15000));
    EXPECT_EQ(lastOfType(4), status({"nats", "mqtt"}, {{{"serviceType", "mqtt"}, {"update", "disconnected"}}}));
    EXPECT_EQ(runner.messagesOfType(4).size(), reportsBefore + 1 + 3);
    statuses.removeListener(listener);
}

TEST_F(BackgroundTaskTest, MalformedRequestsAreLoggedAndDroppedAndTheTaskGoesOn)
{
    startTask();
    const QString unableToParse =
        QStringLiteral("AndroidForegroundServiceTaskHandler >> _processReceivedData >> Unable to parse data");
    struct Case
    {
        json data;
        // The data type named in the record; empty: "Unable to parse data".
        QString invalidType;
    };
    const Case cases[] = {
        {json::array({0}), QStringLiteral("array")},
        {json("subscribe"), QStringLiteral("string")},
        {json{{"type", 7}, {"topics", json::array()}}, {}},
        {json{{"type", -1}}, {}},
        {json{{"type", "0"}, {"topics", json::array()}}, {}},
        {json{{"type", 0.5}}, {}},
        {json{{"topics", {"api/a"}}}, {}},
        {json{{"type", 0}}, {}},
        {json{{"type", 1}, {"topics", "api/a"}}, {}},
        {json{{"type", 0}, {"topics", {"api/a", 3}}}, {}},
        // Not even text: logged all the same.
        {json{{"type", 9}, {"note", "\xff\xfe"}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.dump(-1, ' ', false, json::error_handler_t::replace));
        app.env.logger->records.clear();
        app.env.logger->errors.clear();
        runner.sendDataToTask(c.data);
        ASSERT_TRUE(runner.waitForRequests());
        if (c.invalidType.isEmpty()) {
            ASSERT_EQ(logs().errors.size(), 1);
            EXPECT_EQ(logs().errors[0].message, unableToParse);
            EXPECT_FALSE(logs().errors[0].error.isEmpty());
        } else {
            EXPECT_TRUE(logs().errors.isEmpty());
            const auto &records = logs().records;
            EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](const auto &r) {
                return r.level == AppLogLevel::error && r.messageArgs == QStringList{c.invalidType} &&
                       r.message == "AndroidForegroundServiceTaskHandler >> _processReceivedData >> Invalid data type: {dataType}";
            }));
        }
    }
    EXPECT_FALSE(broker.hasSubscription(QStringLiteral("api/a")));

    // The task still takes requests.
    runner.sendDataToTask(subscribe(QStringLiteral("api/b")));
    EXPECT_TRUE(broker.waitForSubscription(QStringLiteral("api/b")));
    runner.pressNotificationButton(QStringLiteral("stop"));
    EXPECT_TRUE(hasRecord(logs().records,
                          QStringLiteral("AndroidForegroundServiceTaskHandler >> onNotificationButtonPressed >> stop")));
}

TEST_F(BackgroundTaskTest, ATaskEndedWhileItsStartRunsUndoesTheStartAndDropsTheWaitingRequests)
{
    // A silent broker: the start waits out its second for it.
    ASSERT_TRUE(broker.pause());
    runner.sendDataToTask(subscribe(updateTopic));
    testsupport::AppTestEnvironment *env = &app.env;
    runner.start([env](ForegroundTaskRunner &r) { return startForegroundServiceCallback(r, env->prepareStart()); });
    // The handler is there and its start is waiting for the broker.
    ASSERT_TRUE(waitFor([&] { return runner.handler() != nullptr; }));
    ASSERT_FALSE(runner.startDone());

    ASSERT_TRUE(runner.destroy());
    ASSERT_TRUE(runner.waitForRequests(1000)) << "the waiting request does not wait out its limit";
    ASSERT_EQ(logs().errors.size(), 1);
    EXPECT_EQ(logs().errors[0].message,
              QStringLiteral("AndroidForegroundServiceTaskHandler >> _processReceivedData >> Unable to parse data"));

    // The start ran to its end and was undone before the service was
    // disposed: everything it held was given back, and nothing it did met a
    // disposed service (which would log its subscriptions as dropped).
    EXPECT_TRUE(runner.startDone());
    EXPECT_FALSE(NotificationServiceMgr::instance().isRunning());
    EXPECT_EQ(ResourceMgr::instance().countOf(QStringLiteral("UserNotificationsRepo")), 0);
    EXPECT_EQ(ResourceMgr::instance().countOf(QStringLiteral("UserSubscriptionsRepo")), 0);
    for (const auto &r : logs().records)
        EXPECT_FALSE(r.message.contains(QStringLiteral("Notification client is null"))) << r.message.toStdString();

    // Nothing the task hears any more reaches the main instance.
    const auto sent = runner.messages.size();
    runner.sendDataToTask({{"type", 2}});
    testsupport::flushQueuedCalls();
    EXPECT_EQ(runner.messages.size(), sent);
    EXPECT_TRUE(broker.resume());
}

} // namespace

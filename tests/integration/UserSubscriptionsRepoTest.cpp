/*
 * Follows the user's set of location and role subscriptions through loads, change messages and
 * writes. The set has three sources: the GET answer of the fake back end, messages passed straight
 * to the repository's handler, and PATCH requests made by the repository itself. Results are read
 * from the repository's state, from the number of times it published, and from the relevant
 * locations, which have to match the set. Where a change must overlap a load, the test delays the
 * GET answer so that the order of events is fixed.
 */
#include "core/ResourceMgr.h"
#include "pipeline/NotificationServiceMgr.h"
#include "pipeline/RelevantLocationsMgr.h"
#include "repositories/UserSubscriptionsRepo.h"
#include "support/AllServicesAt.h"
#include "support/AppTestEnvironment.h"
#include "support/AwaitTask.h"
#include "support/EventLoopFlush.h"
#include "support/FakeBackend.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using testsupport::FakeAnswer;
using testsupport::waitFor;

const QByteArray listPath = "/subscriptions";
const QString me = QStringLiteral("nurse.one");
// The topic contains the same user name that SetUp stores as that of the last session.
const QString topic = QStringLiteral("api/user/nurse.one/subscription");

// "L1/R1" becomes locationId "L1" and roleId "R1". Passing no room level leaves the key out
// altogether instead of writing null.
nlohmann::ordered_json subscriptionJson(const QString &locationRole, std::optional<bool> roomLevel = true)
{
    const QStringList parts = locationRole.split(QLatin1Char('/'));
    nlohmann::ordered_json item = {{"locationId", parts.value(0).toStdString()}, {"roleId", parts.value(1).toStdString()}};
    if (roomLevel)
        item["isRoomOrLowerLevel"] = *roomLevel;
    return item;
}

QByteArray listJson(const QStringList &locationRoles)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QString &entry : locationRoles)
        list.push_back(subscriptionJson(entry));
    return QByteArray::fromStdString(list.dump());
}

// Type 0 adds, 1 removes and 2 clears; other numbers are unknown to the repository. The entries
// carry room level false where listJson writes true, so a message that overwrote a loaded entry
// would be visible in its level.
QByteArray change(int type, const QStringList &locationRoles = {})
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QString &entry : locationRoles)
        list.push_back(subscriptionJson(entry, false));
    return QByteArray::fromStdString(nlohmann::ordered_json({{"type", type}, {"subscriptions", list}}).dump());
}

LocationRoleSubscriptionData subscription(const QString &locationId, const QString &roleId,
                                          std::optional<bool> roomLevel = true)
{
    return {.locationId = locationId, .roleId = roleId, .isRoomOrLowerLevel = roomLevel};
}

// "L1/R1" for each element, sorted.
QStringList entriesOf(const DataState<QSet<LocationRoleSubscriptionData>> &state)
{
    QStringList entries;
    // A state without data also gives an empty list, so a test that expects an empty set has to
    // check hasData as well.
    if (state.hasData()) {
        for (const LocationRoleSubscriptionData &s : *state.data())
            entries << s.locationId + QLatin1Char('/') + s.roleId;
    }
    // A QSet has no defined order; sorting makes the list comparable with a literal one.
    entries.sort();
    return entries;
}

// Runs a write to its end. A task that never finishes records a test failure and yields an
// unsuccessful response with status -1, so the caller can go on with its own checks.
NetworkResponse<void> finish(QCoro::Task<NetworkResponse<void>> task)
{
    std::optional<NetworkResponse<void>> result = testsupport::awaitTask(std::move(task));
    EXPECT_TRUE(result.has_value()) << "the task did not end";
    return result.value_or(NetworkResponse<void>(false, -1));
}

// The program started with the user of the last session known and the
// notification service at the fake back end (not started: the test feeds
// change messages itself).
class UserSubscriptionsRepoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen());
        // The answer has to be in place before the repository is acquired, since acquiring it
        // starts the first load.
        backend.on("GET", listPath, FakeAnswer::json(listJson({"L1/R1", "L2/R2"})));
        ASSERT_TRUE(env.rememberServer(testsupport::allServicesAt(backend.baseUrl(), QStringLiteral("127.0.0.1"),
                                                                  QStringLiteral("tcp://127.0.0.1:1"))));
        env.memoryStore->entries.insert(QStringLiteral("StorageKey.username"), me);
        ASSERT_TRUE(env.start().ok());
        repo = UserSubscriptionsRepo::acquire();
        // Counting begins after the repository is acquired. The first load publishes too, so tests
        // that count their own changes wait for the data and then set the counter back to 0.
        published = 0;
        repo->subscriptionsState.notifier().addListener([this] { ++published; });
    }

    void TearDown() override
    {
        // Balances the acquire in SetUp; the pointer is null when SetUp stopped before reaching
        // it.
        if (repo)
            repo->release();
    }

    const DataState<QSet<LocationRoleSubscriptionData>> &state() const { return repo->subscriptionsState.state(); }
    bool waitForData() const
    {
        return waitFor([&] { return state().hasData(); });
    }
    // Calls the handler directly, so the message takes effect without a broker. Passing nullopt
    // means a message with no payload at all, which is a different case from a payload that cannot
    // be parsed.
    void deliver(std::optional<QByteArray> payload)
    {
        repo->onSubscriptionUpdate(
            {.topic = topic, .payload = payload ? std::optional<QString>(QString::fromUtf8(*payload)) : std::nullopt});
    }
    // Clearing returns a RestResponse, unlike the other writes, and so cannot go through finish. A
    // task that does not end gives status -1, which fails both the 503 check and the success check
    // of the callers.
    RestResponse<void> finishClear()
    {
        return testsupport::awaitTask(repo->clearSubscriptions()).value_or(RestResponse<void>::synthetic(-1, {}));
    }
    // Compares the start of the message template, in which placeholders such as {topic} are still
    // unfilled; their values are kept apart in messageArgs. Only records at error level count.
    bool logged(const QString &start) const
    {
        const auto &records = env.logger->records;
        return std::any_of(records.begin(), records.end(), [&](const auto &r) {
            return r.level == AppLogLevel::error && r.message.startsWith(start);
        });
    }

    testsupport::FakeBackend backend;
    testsupport::AppTestEnvironment env;
    std::shared_ptr<UserSubscriptionsRepo> repo;
    int published = 0;
};

// One row of the change table. The payloads are delivered in order, and publishes is the total
// over all of them, not per message. An empty logged text means that the log is not checked.
struct ChangeCase
{
    const char *name;
    QList<std::optional<QByteArray>> payloads;
    QStringList entries;
    int publishes;
    QString logged = {};
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const ChangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class UserSubscriptionsChangeTest : public UserSubscriptionsRepoTest, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P(UserSubscriptionsChangeTest, AChangeMessageChangesTheLoadedSetByItsType)
{
    const ChangeCase &c = GetParam();
    ASSERT_TRUE(waitForData());
    published = 0;
    for (const auto &payload : c.payloads)
        deliver(payload);
    EXPECT_EQ(entriesOf(state()), c.entries);
    EXPECT_EQ(published, c.publishes);
    if (!c.logged.isEmpty()) {
        EXPECT_TRUE(logged(c.logged)) << c.logged.toStdString();
    }
    // A subscription already held keeps what the server loaded.
    for (const LocationRoleSubscriptionData &s : *state().data()) {
        // The load gave L1/R1 the level true and addTwoOneHeld sends it again with false, so true
        // shows that the held entry was kept. After a clear there is nothing to iterate over and
        // the check does not run.
        if (s.locationId == QLatin1String("L1") && s.roleId == QLatin1String("R1")) {
            EXPECT_EQ(s.isRoomOrLowerLevel, std::optional<bool>(true));
        }
    }
    // Several roles at one location count once: L1/R1, L1/R9 and L2/R2 give the locations L1 and
    // L2.
    QSet<QString> locations;
    for (const QString &entry : c.entries)
        locations.insert(entry.section(QLatin1Char('/'), 0, 0));
    EXPECT_EQ(RelevantLocationsMgr::instance().relevantLocations.value(), locations);
}

// All cases start from L1/R1 and L2/R2. An entry matches only when location and role both agree,
// so removing L1/R2 changes nothing although L1 and R2 each occur in the set. Messages without
// effect do not publish: in clearTwice the second one finds the set already empty, which leaves
// one publication for two messages. The name becomes part of the test's name, so it must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Messages, UserSubscriptionsChangeTest,
    ::testing::Values(
        ChangeCase{.name = "addNew", .payloads = {change(0, {"L3/R3"})}, .entries = {"L1/R1", "L2/R2", "L3/R3"},
                   .publishes = 1},
        ChangeCase{.name = "addTwoOneHeld", .payloads = {change(0, {"L1/R1", "L1/R9"})},
                   .entries = {"L1/R1", "L1/R9", "L2/R2"}, .publishes = 1},
        ChangeCase{.name = "addHeld", .payloads = {change(0, {"L2/R2"})}, .entries = {"L1/R1", "L2/R2"},
                   .publishes = 0},
        ChangeCase{.name = "removeHeld", .payloads = {change(1, {"L2/R2"})}, .entries = {"L1/R1"}, .publishes = 1},
        ChangeCase{.name = "removeOtherRole", .payloads = {change(1, {"L1/R2"})}, .entries = {"L1/R1", "L2/R2"},
                   .publishes = 0},
        ChangeCase{.name = "clearTwice", .payloads = {change(2), change(2)}, .entries = {}, .publishes = 1},
        ChangeCase{.name = "unknownType", .payloads = {change(7, {"L3/R3"})}, .entries = {"L1/R1", "L2/R2"},
                   .publishes = 0,
                   .logged = QStringLiteral("Received unknown subscription type: {type} for topic: {topic}")},
        ChangeCase{.name = "noPayload", .payloads = {std::nullopt}, .entries = {"L1/R1", "L2/R2"}, .publishes = 0,
                   .logged = QStringLiteral("Received empty payload for topic: {topic}")},
        ChangeCase{.name = "notJson", .payloads = {QByteArray("{type: add")}, .entries = {"L1/R1", "L2/R2"},
                   .publishes = 0, .logged = QStringLiteral("Failed to extract subscription data from topic: {topic}")},
        // The server's change messages carry no room level: they still apply.
        ChangeCase{.name = "addWithoutRoomLevel",
                   .payloads = {QByteArray(R"({"type":0,"subscriptions":[{"locationId":"L3","roleId":"R3"}]})")},
                   .entries = {"L1/R1", "L2/R2", "L3/R3"}, .publishes = 1},
        ChangeCase{.name = "removeWithoutRoomLevel",
                   .payloads = {QByteArray(R"({"type":1,"subscriptions":[{"locationId":"L2","roleId":"R2"}]})")},
                   .entries = {"L1/R1"}, .publishes = 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UserSubscriptionsRepoTest, AnUnknownTypeIsLoggedByItsMemberNameAndTopic)
{
    ASSERT_TRUE(waitForData());
    deliver(change(7));
    const auto &records = env.logger->records;
    ASSERT_FALSE(records.isEmpty());
    // The arguments follow the order of the placeholders in the template: first the type, then the
    // topic. The type is logged under its member name, not as the 7 that was sent.
    EXPECT_EQ(records.back().messageArgs,
              QStringList({QStringLiteral("MqttUserSubscriptionType.swaggerGeneratedUnknown"), topic}));
}

TEST_F(UserSubscriptionsRepoTest, AChangeDuringTheFirstLoadWaitsForTheLoadsAnswerAndAppliesToIt)
{
    // The repository from SetUp may already have its data. Releasing and acquiring again starts a
    // fresh load, now held back by 200 ms so that both messages arrive before the answer. The
    // listener has to be added again for the newly acquired repository.
    repo->release();
    backend.on("GET", listPath, FakeAnswer::json(listJson({"L1/R1", "L2/R2"})).after(200));
    repo = UserSubscriptionsRepo::acquire();
    repo->subscriptionsState.notifier().addListener([this] { ++published; });
    published = 0;
    deliver(change(0, {"L5/R5"}));
    // The change alone is not the user's set.
    EXPECT_TRUE(state().isLoading());
    EXPECT_FALSE(state().hasData());
    EXPECT_EQ(published, 0);
    EXPECT_FALSE(RelevantLocationsMgr::instance().relevantLocations.value().contains(QStringLiteral("L5")));
    deliver(change(1, {"L2/R2"}));
    // The answer may predate both changes: they apply to it.
    ASSERT_TRUE(waitFor([&] { return published == 1; }));
    // The answer still holds L1/R1 and L2/R2. Adding L5/R5 and removing L2/R2 leaves L1/R1 and
    // L5/R5, and the load with both changes is published once.
    EXPECT_EQ(entriesOf(state()), QStringList({"L1/R1", "L5/R5"}));
    EXPECT_EQ(RelevantLocationsMgr::instance().relevantLocations.value(), QSet<QString>({"L1", "L5"}));
}

TEST_F(UserSubscriptionsRepoTest, ASubscriptionTakenDuringAReloadIsKeptWhenTheOlderAnswerComes)
{
    ASSERT_TRUE(waitForData());
    backend.on("GET", listPath, FakeAnswer::json(listJson({"L1/R1", "L2/R2"})).after(300));
    backend.on("PATCH", "/subscriptions/add", FakeAnswer::statusOnly(200));
    backend.on("PATCH", "/subscriptions/remove", FakeAnswer::statusOnly(200));
    repo->refreshData();
    // The first GET was SetUp's load. Waiting for the second makes sure that the reload has
    // reached the server before the writes are made, so its answer is the older one.
    ASSERT_TRUE(waitFor([&] { return backend.count("GET", listPath) == 2; }));
    EXPECT_TRUE(finish(repo->addSubscription(subscription("L3", "R3"))).success);
    EXPECT_TRUE(finish(repo->removeSubscription(subscription("L1", "R1"))).success);
    // The server's message of the add comes too, and changes nothing more.
    deliver(change(0, {"L3/R3"}));
    // Until the answer it loads: the changes alone are not the user's set.
    EXPECT_TRUE(state().isLoading());
    EXPECT_FALSE(state().hasData());
    // The late answer lists L1/R1 and L2/R2. With L3/R3 added and L1/R1 removed on top of it,
    // L2/R2 and L3/R3 remain; taking the answer as it stands would undo both writes.
    ASSERT_TRUE(waitFor([&] { return entriesOf(state()) == QStringList({"L2/R2", "L3/R3"}); }))
        << entriesOf(state()).join(' ').toStdString();
    EXPECT_TRUE(RelevantLocationsMgr::instance().relevantLocations.value().contains(QStringLiteral("L3")));

    // Once no load is under way the changes are not kept for the next one.
    backend.on("GET", listPath, FakeAnswer::json(listJson({"L9/R9"})));
    repo->refreshData();
    // refreshData drops the data while it loads, so hasData turns true only with the new answer.
    // If the earlier add were still remembered, L3/R3 would appear beside L9/R9.
    ASSERT_TRUE(waitFor([&] { return state().hasData(); }));
    EXPECT_EQ(entriesOf(state()), QStringList({"L9/R9"}));
}

TEST_F(UserSubscriptionsRepoTest, AWriteTakenAfterAFailedLoadKeepsTheErrorAndLoadsTheSetAgain)
{
    ASSERT_TRUE(waitForData());
    backend.on("GET", listPath, FakeAnswer::text("down", 503));
    repo->refreshData();
    ASSERT_TRUE(waitFor([&] { return state().hasError(); }));
    backend.on("PATCH", "/subscriptions/add", FakeAnswer::statusOnly(200));
    // The delay leaves time to see that the error is still there after the write has succeeded.
    // The answer already contains L3/R3, as a server that took the write would report it.
    backend.on("GET", listPath, FakeAnswer::json(listJson({"L1/R1", "L2/R2", "L3/R3"})).after(300));
    published = 0;
    EXPECT_TRUE(finish(repo->addSubscription(subscription("L3", "R3"))).success);
    EXPECT_TRUE(state().hasError()) << entriesOf(state()).join(' ').toStdString();
    // With no loaded set to apply the add to, the write publishes nothing itself; the single
    // publication counted below comes from the reload.
    EXPECT_EQ(published, 0);
    // The reload shows no progress: the error stays until its answer.
    ASSERT_TRUE(waitFor([&] { return state().hasData(); }));
    EXPECT_EQ(entriesOf(state()), QStringList({"L1/R1", "L2/R2", "L3/R3"}));
    EXPECT_EQ(published, 1);
    // The three are the first load, the refresh that failed and the reload set off by the write.
    EXPECT_EQ(backend.count("GET", listPath), 3);
    EXPECT_EQ(RelevantLocationsMgr::instance().relevantLocations.value(), (QSet<QString>{"L1", "L2", "L3"}));
}

TEST_F(UserSubscriptionsRepoTest, AReconnectReloadsWithoutProgressAndAnUnchangedSetPublishesNothing)
{
    ASSERT_TRUE(waitForData());
    EXPECT_EQ(RelevantLocationsMgr::instance().relevantLocations.value(), (QSet<QString>{"L1", "L2"}));
    published = 0;
    // Setting the connection status by hand plays the part of the notification service reporting
    // that it has started, which is what makes the repository reload.
    auto &status = NotificationServiceMgr::instance().notificationService().connectionStateListenable();
    const SystemConnectionStatusData serviceStarted{
        {}, {{SystemServiceType::notificationservice, InternalSystemServiceUpdateType::started}}};
    status.setValue(serviceStarted);
    ASSERT_TRUE(waitFor([&] { return backend.count("GET", listPath) == 2; }));
    // There is no event to wait for when nothing should happen. Queued calls are run and another
    // 50 ms pass, so that an unwanted publication would have had time to be counted.
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    QTest::qWait(50);
    EXPECT_EQ(published, 0);

    backend.on("GET", listPath, FakeAnswer::json(listJson({"L2/R2", "L3/R3"})));
    // The status goes back to empty first, so that the second start is again a change from not
    // started to started.
    status.setValue(SystemConnectionStatusData{});
    status.setValue(serviceStarted);
    ASSERT_TRUE(waitFor([&] { return published == 1; }));
    EXPECT_EQ(entriesOf(state()), QStringList({"L2/R2", "L3/R3"}));
    EXPECT_EQ(RelevantLocationsMgr::instance().relevantLocations.value(), (QSet<QString>{"L2", "L3"}));

    // A failed reload is an error; refreshData shows progress first.
    backend.on("GET", listPath, FakeAnswer::text("down", 500));
    // Unlike the reload after a reconnect, this one is expected to show the loading state
    // immediately, before any answer has come.
    repo->refreshData();
    EXPECT_TRUE(state().isLoading());
    ASSERT_TRUE(waitFor([&] { return state().hasError(); }));
    EXPECT_EQ(state().statusCode(), 500);
}

TEST_F(UserSubscriptionsRepoTest, WritesChangeTheSetOnlyWhenTheServerTookThem)
{
    ASSERT_TRUE(waitForData());
    backend.on("PATCH", "/subscriptions/add", FakeAnswer::statusOnly(200));
    backend.on("PATCH", "/subscriptions/remove", FakeAnswer::statusOnly(200));
    backend.on("PATCH", "/subscriptions/clear", FakeAnswer::statusOnly(200));

    // The second argument chooses the direction: true sends the subscription to the add path,
    // false to the remove path.
    NetworkResponse<void> added = finish(repo->updateSubscription(subscription("L3", "R3", false), true));
    EXPECT_TRUE(added.success);
    EXPECT_EQ(entriesOf(state()), QStringList({"L1/R1", "L2/R2", "L3/R3"}));
    const auto addRequests = backend.requestsTo("PATCH", "/subscriptions/add");
    ASSERT_EQ(addRequests.size(), 1);
    EXPECT_EQ(nlohmann::json::parse(addRequests.front().body.toStdString()),
              nlohmann::json::parse(R"({"subscriptions":[{"locationId":"L3","roleId":"R3","isRoomOrLowerLevel":false}]})"));
    // The server's own announcement of it changes nothing more.
    published = 0;
    // The write has already put L3/R3 into the set, so the message about it finds the entry held
    // and does not publish.
    deliver(change(0, {"L3/R3"}));
    EXPECT_EQ(published, 0);

    EXPECT_TRUE(finish(repo->updateSubscription(subscription("L1", "R1"), false)).success);
    EXPECT_EQ(entriesOf(state()), QStringList({"L2/R2", "L3/R3"}));

    // Without the room level nothing is sent.
    NetworkResponse<void> incomplete = finish(repo->addSubscription(subscription("L4", "R4", std::nullopt)));
    EXPECT_FALSE(incomplete.success);
    EXPECT_EQ(incomplete.error, QStringLiteral("isRoomOrLowerLevel cannot be null when converting to Dto"));
    EXPECT_FALSE(finish(repo->removeSubscription(subscription("L2", "R2", std::nullopt))).success);
    // Both counts are still 1 from the two successful writes above, which shows that the
    // incomplete ones failed before a request was made.
    EXPECT_EQ(backend.count("PATCH", "/subscriptions/add"), 1);
    EXPECT_EQ(backend.count("PATCH", "/subscriptions/remove"), 1);

    // A refused write leaves the set and returns the server's failure.
    backend.on("PATCH", "/subscriptions/remove", FakeAnswer::text("no such role", 404));
    NetworkResponse<void> refused = finish(repo->removeSubscription(subscription("L2", "R2")));
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.statusCode, 404);
    EXPECT_EQ(entriesOf(state()), QStringList({"L2/R2", "L3/R3"}));

    backend.on("PATCH", "/subscriptions/clear", FakeAnswer::text("down", 503));
    EXPECT_EQ(finishClear().statusCode(), 503);
    // The 503 came back to the caller and both entries are still held, so the set is not emptied
    // before the server agrees.
    EXPECT_EQ(entriesOf(state()), QStringList({"L2/R2", "L3/R3"}));
    backend.on("PATCH", "/subscriptions/clear", FakeAnswer::statusOnly(200));
    EXPECT_TRUE(finishClear().isSuccessful());
    // An empty list alone could also mean loading or an error; hasData shows that this is a loaded
    // set with nothing in it.
    EXPECT_TRUE(state().hasData());
    EXPECT_TRUE(entriesOf(state()).isEmpty());
    EXPECT_TRUE(RelevantLocationsMgr::instance().relevantLocations.value().isEmpty());
}

} // namespace

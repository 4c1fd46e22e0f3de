/*
 * Checks how the shared notifications repository loads its active and accepted lists over HTTP and
 * keeps them right as updates and new notifications arrive. Acquiring the repository starts a
 * load; `handleNotificationUpdate()` changes the lists or asks for another load, and the results
 * come out through `notificationsState` and three event streams. Much of it is about overlap: what
 * arrives during a load must be carried into its answer, and several refreshes must collapse into
 * one. The tests arrange this with delayed answers, waiting for the request count to rise before
 * changing the next answer. The session tests add a real MQTT broker that delivers new
 * notifications.
 */
#include "api/ConnectionInfo.h"
#include "core/ResourceMgr.h"
#include "core/SubscriptionGroup.h"
#include "pipeline/NotificationServiceMgr.h"
#include "pipeline/RelevantLocationsMgr.h"
#include "repositories/UserNotificationsRepo.h"
#include "support/AllServicesAt.h"
#include "support/AppTestEnvironment.h"
#include "support/BrokerLauncher.h"
#include "support/EventLoopFlush.h"
#include "support/FakeBackend.h"
#include "support/MqttTestClient.h"
#include "support/QtPrinters.h"
#include "support/UserNotificationsAnswer.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testsupport::FakeAnswer;
using testsupport::waitFor;
using S = HistoryNotificationStatus;

const QByteArray listPath = "/notifications/my";
// The key under which `ResourceMgr` counts the repository's holders.
const QString repoKey = QStringLiteral("UserNotificationsRepo");
// The user of the session. An acceptance carrying this source id counts as the user's own, any
// other as someone else's.
const QString me = QStringLiteral("nurse.one");

// Keeps the map's own order, so comparing with a literal list checks the positions as well as the
// ids.
QStringList idsOf(const UserNotificationsData::NotificationMap &map)
{
    return map.keys();
}

// What the repository's three event streams delivered.
struct RepoEvents
{
    // Records from its construction on. The tests create it after the first load has ended, so
    // that its lists start out empty. The callbacks hold `this`, so the object must stay where it
    // was made.
    explicit RepoEvents(UserNotificationsRepo &repo)
    {
        subscriptions.add(repo.onNotificationRemoved().listen([this](const QString &id) { removed << id; }));
        subscriptions.add(repo.onNotificationAccepted().listen([this](const QString &id) { accepted << id; }));
        subscriptions.add(repo.onNotificationReminder().listen(
            [this](const ActiveNotificationItemModel &item) { reminders << item.id; }));
    }
    QStringList removed;
    QStringList accepted;
    QStringList reminders;
    // Declared last and so destroyed first, before the lists its callbacks write to.
    SubscriptionGroup subscriptions;
};

// A repository acquired by the test, given back at its end.
class HeldRepo
{
public:
    HeldRepo() : _repo(UserNotificationsRepo::acquire()) {}
    ~HeldRepo() { release(); }
    // A copy would give the same hold back twice.
    HeldRepo(const HeldRepo &) = delete;
    HeldRepo &operator=(const HeldRepo &) = delete;

    UserNotificationsRepo *operator->() const { return _repo.get(); }
    UserNotificationsRepo &operator*() const { return *_repo; }
    // Empties the member before releasing, so an early call followed by the destructor gives the
    // hold back once. The accessors must not be used afterwards, as they dereference the pointer
    // unchecked.
    void release()
    {
        if (_repo)
            std::exchange(_repo, nullptr)->release();
    }
    const DataState<UserNotificationsData> &state() const { return _repo->notificationsState.value(); }
    // Needs `hasData()` to be true; the pointer is dereferenced without a check.
    const UserNotificationsData &data() const { return *state().data(); }
    bool waitForData() const
    {
        // Both conditions are needed: a reload keeps the old lists in the state, so `hasData()`
        // alone would be true before the new answer came.
        return waitFor([&] { return state().hasData() && !state().isLoading(); });
    }

private:
    std::shared_ptr<UserNotificationsRepo> _repo;
};

// The program started signed out, with the user of the last session known
// and the notification service at the fake back end.
class UserNotificationsRepoTest : public ::testing::Test
{
protected:
    // The order matters. The back end listens before `serverInfo()` asks for its address, the list
    // has its answer before anything can load it, and what the last session left is stored before
    // the start reads it.
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen());
        answerList({"a1", "a2"}, {"b1"});
        ASSERT_TRUE(env.rememberServer(serverInfo()));
        prepareSecondStart();
        ASSERT_TRUE(env.start().ok());
    }

    // Leaves just the user's name behind, without a session: the app starts signed out but can
    // still tell this user's acceptances from others'. The session tests override it.
    virtual void prepareSecondStart() { env.memoryStore->entries.insert(QStringLiteral("StorageKey.username"), me); }

    // Called from `SetUp()` once the servers whose addresses it takes are running.
    virtual ConnectionInfo serverInfo() const
    {
        return testsupport::allServicesAt(backend.baseUrl(), QStringLiteral("127.0.0.1"),
                                          QStringLiteral("tcp://127.0.0.1:1"));
    }

    // Replaces the answer for requests still to come. The tests therefore wait for
    // `listRequests()` to reach the running load before they call it for the next one.
    void answerList(const QStringList &awaiting, const QStringList &accepted, int delayMs = 0)
    {
        backend.on("GET", listPath, FakeAnswer::json(testsupport::userNotificationsAnswer(awaiting, accepted)).after(delayMs));
    }
    int listRequests() const { return backend.count("GET", listPath); }

    // Time and source are fixed; the tests vary the id, the status and who caused the update.
    // Without `sourceId` the acceptance belongs to nobody known.
    static MyNotificationUpdateDto update(const QString &id, HistoryNotificationStatus status,
                                          std::optional<QString> sourceId = std::nullopt)
    {
        return MyNotificationUpdateDto{
            .id = id.toStdString(),
            .status = status,
            .time = WireDateTime::utc(0),
            .source = StatusUpdateSource::user,
            .sourceId = sourceId ? std::optional<std::string>(sourceId->toStdString()) : std::nullopt,
        };
    }

    // Declared before `env`, so the back end is still there while the app environment is torn
    // down.
    testsupport::FakeBackend backend;
    testsupport::AppTestEnvironment env;
};

TEST_F(UserNotificationsRepoTest, LoadsBothListsInTheirOrderAndAnIdListedTwiceKeepsItsLaterEntry)
{
    // `a1` comes first with priority 1 and again last with priority 7. The result keeps its first
    // place, ahead of `a2`, but holds the values of the later entry.
    nlohmann::ordered_json awaiting = nlohmann::ordered_json::array(
        {testsupport::notificationListItem("a1", 1), testsupport::notificationListItem("a2", 2),
         testsupport::notificationListItem("a1", 7)});
    nlohmann::ordered_json accepted = nlohmann::ordered_json::array({testsupport::notificationListItem("b1")});
    const nlohmann::ordered_json answer = {{"associatedNotifications", awaiting}, {"acceptedNotifications", accepted}};
    backend.on("GET", listPath, FakeAnswer::json(QByteArray::fromStdString(answer.dump())));

    HeldRepo repo;
    // The load begins with the acquire, so the state is already loading before any event has been
    // handled.
    EXPECT_TRUE(repo.state().isLoading());
    ASSERT_TRUE(repo.waitForData());
    EXPECT_EQ(idsOf(repo.data().activeNotifications()), QStringList({"a1", "a2"}));
    EXPECT_EQ(repo.data().activeNotifications().find("a1")->priority, 7);
    EXPECT_EQ(idsOf(repo.data().acceptedNotifications()), QStringList({"b1"}));
    for (const auto &item : repo.data().activeNotifications()) {
        EXPECT_EQ(item.itemType, ItemModelType::activeNotification);
        EXPECT_TRUE(item.showLocationDetails);
    }
    EXPECT_EQ(repo.data().acceptedNotifications().find("b1")->itemType, ItemModelType::acceptedNotification);

    // A second holder shares the instance and its one load.
    HeldRepo second;
    // The same address shows that the second acquire returned the existing object; the count of
    // two holders and the single request follow from that.
    EXPECT_EQ(&*second, &*repo);
    EXPECT_EQ(ResourceMgr::instance().countOf(repoKey), 2);
    EXPECT_EQ(listRequests(), 1);
}

struct FailureCase
{
    const char *name;
    FakeAnswer answer;
    int statusCode;
    // Compared as a prefix; an empty string accepts any text.
    QString errorStart;
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class UserNotificationsRepoFailureTest : public UserNotificationsRepoTest,
                                         public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(UserNotificationsRepoFailureTest, AFailedLoadPublishesAnErrorStateWithTheStatus)
{
    // Set before the acquire, which sends the request.
    backend.on("GET", listPath, GetParam().answer);
    HeldRepo repo;
    ASSERT_TRUE(waitFor([&] { return !repo.state().isLoading(); }));
    EXPECT_FALSE(repo.state().hasData());
    ASSERT_TRUE(repo.state().hasError());
    EXPECT_EQ(repo.state().statusCode(), GetParam().statusCode);
    EXPECT_TRUE(repo.state().error().toString().startsWith(GetParam().errorStart))
        << repo.state().error().toString().toStdString();
}

// A server error keeps its own status and shows its body as the text. No answer at all and an
// answer of the wrong shape both end as 499; for the dropped connection just the status is pinned.
INSTANTIATE_TEST_SUITE_P(
    Answers, UserNotificationsRepoFailureTest,
    ::testing::Values(
        FailureCase{"serverError", FakeAnswer::text("Notification service is down", 500), 500,
                    QStringLiteral("Notification service is down")},
        FailureCase{"noAnswer", FakeAnswer::dropConnection(), 499, QString()},
        FailureCase{"notTheLists", FakeAnswer::json(R"({"associatedNotifications": 5})"), 499,
                    QStringLiteral("type failure at associatedNotifications")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UserNotificationsRepoTest, ListsRepeatedPastTheBoundAreAFailedLoadAndTheRefreshAfterShowsTheLists)
{
    // Every entry repeated past the largest answer the client reads.
    const QByteArray item = QByteArray::fromStdString(testsupport::notificationListItem(QStringLiteral("r1")).dump());
    QByteArray awaiting = item;
    // 16 * 1024 * 1024 is 16777216, the bound named in the message below. The loop stops at the
    // first size above it, and the wrapping JSON adds a little more.
    while (awaiting.size() <= 16 * 1024 * 1024)
        awaiting += "," + item;
    backend.on("GET", listPath,
               FakeAnswer::json(R"({"associatedNotifications":[)" + awaiting + R"(],"acceptedNotifications":[]})"));
    HeldRepo repo;
    // A longer wait than elsewhere, for an answer of over 16 MB.
    ASSERT_TRUE(waitFor([&] { return !repo.state().isLoading(); }, 5000));
    ASSERT_TRUE(repo.state().hasError());
    EXPECT_EQ(repo.state().statusCode(), 499);
    EXPECT_EQ(repo.state().error().toString(), QStringLiteral("The answer is larger than 16777216 bytes"));

    backend.on("GET", listPath, FakeAnswer::json(testsupport::userNotificationsAnswer({"a1"})));
    // The failed load must not leave the repository stuck: with nothing held, a refresh loads
    // again and its lists replace the error.
    repo->queueNotificationRefresh();
    ASSERT_TRUE(waitFor([&] { return repo.state().hasData(); }));
    EXPECT_TRUE(repo.data().activeNotifications().contains(QStringLiteral("a1")));
}

TEST_F(UserNotificationsRepoTest, RefreshesDuringALoadAddUpToExactlyOneMoreLoad)
{
    answerList({"a1"}, {}, 300);
    HeldRepo repo;
    // The first request has to be in before the answer is changed, or the first load would get the
    // second's lists.
    ASSERT_TRUE(waitFor([&] { return listRequests() == 1; }));
    answerList({"a1", "a2", "a3"}, {"b1"});
    QList<qsizetype> publishedCounts;
    // Added after the load began, so its initial state is not recorded. A state without lists is
    // noted as -1, which no real count can be.
    repo->notificationsState.addListener([&] {
        publishedCounts << (repo.state().hasData() ? repo.data().activeNotifications().size() : -1);
    });
    for (int i = 0; i < 3; ++i)
        repo->queueNotificationRefresh();
    EXPECT_TRUE(repo.state().isLoading());

    // The running load's answer predates the refresh: only the queued one shows.
    ASSERT_TRUE(waitFor([&] { return publishedCounts.size() == 4; }));
    // Lets queued calls run, so that a surplus third load would show in the request count.
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(listRequests(), 2);
    // Three refreshes made during one load cost one further request. Had the first load's answer
    // been published, a 1 for its single `a1` would stand before the 3.
    EXPECT_EQ(publishedCounts, QList<qsizetype>({-1, -1, -1, 3}));

    // Idle: a refresh loads at once and shows progress meanwhile, beside
    // the lists held.
    repo->queueNotificationRefresh();
    EXPECT_TRUE(repo.state().isLoading());
    EXPECT_TRUE(repo.state().hasData());
    ASSERT_TRUE(repo.waitForData());
    EXPECT_EQ(listRequests(), 3);
}

TEST_F(UserNotificationsRepoTest, UpdatesKeepComingDuringASlowLoadAndTheListsShowWithTheFirstAnswer)
{
    answerList({"a1", "a2", "a3"}, {}, 300);
    HeldRepo repo;
    QList<QStringList> published;
    repo->notificationsState.addListener([&] {
        if (repo.state().hasData())
            published << idsOf(repo.data().activeNotifications());
    });
    ASSERT_TRUE(waitFor([&] { return listRequests() == 1; }));

    // An update every 50 ms for a second, through the answer: those during
    // the load are applied to its answer, and none asks for another load.
    int sent = 0;
    QTimer updates;
    // The second tick, after about 100 ms, ends `a2` while the 300 ms load still runs. The other
    // ids are in neither list. Twenty ticks take about a second, so the updates go on well after
    // the answer.
    QObject::connect(&updates, &QTimer::timeout, [&] {
        ++sent;
        repo->handleNotificationUpdate(update(sent == 2 ? QStringLiteral("a2") : QStringLiteral("gone%1").arg(sent), S::ended));
    });
    updates.start(50);
    ASSERT_TRUE(waitFor([&] { return sent >= 20; }));
    updates.stop();
    ASSERT_TRUE(testsupport::flushQueuedCalls());

    // One publication in all, with `a2` already taken out: the answer is not shown first and
    // corrected afterwards, and updates for unknown ids publish nothing. The outer braces are the
    // list of publications, the inner ones its single entry.
    EXPECT_EQ(published, QList<QStringList>({{"a1", "a3"}}));
    EXPECT_EQ(listRequests(), 1);
}

TEST_F(UserNotificationsRepoTest, ARepositoryGoneDuringItsLoadIgnoresTheAnswer)
{
    answerList({"a1"}, {}, 150);
    // Held by a plain pointer rather than `HeldRepo`, so that the object can still be looked at
    // after its hold is given back.
    std::shared_ptr<UserNotificationsRepo> repo = UserNotificationsRepo::acquire();
    ASSERT_TRUE(waitFor([&] { return listRequests() == 1; }));
    repo->release();
    // Giving back the last hold disposes the state at once. Its last value stays readable and
    // remains loading, as the answer is no longer taken in.
    EXPECT_TRUE(repo->notificationsState.isDisposed());
    EXPECT_TRUE(repo->notificationsState.value().isLoading());
    // Drops the test's reference while the request is still open, so the answer arrives for an
    // object already given up.
    repo.reset();
    // The next acquire is a new instance with a load of its own; by the time
    // it has its answer, the old one's has come and gone.
    HeldRepo next;
    ASSERT_TRUE(next.waitForData());
    EXPECT_EQ(listRequests(), 2);
}

// Must match what `SetUp()` lets the back end answer, since the cases below compare against these
// defaults.
const QStringList loadedActive{"a1", "a2"};
const QStringList loadedAccepted{"b1"};

// One update of the loaded lists and what it leads to; the lists are as
// loaded and no event comes unless a case says otherwise.
struct UpdateCase
{
    const char *name;
    QString id;
    HistoryNotificationStatus status;
    std::optional<QString> sourceId = std::nullopt;
    QStringList active = loadedActive;
    QStringList accepted = loadedAccepted;
    QStringList removedEvents = {};
    QStringList acceptedEvents = {};
    QStringList reminderEvents = {};
    // The lists held are changed and published without a request.
    bool publishes = false;
    // The update cannot be settled from the lists held, so they are loaded again.
    bool reloads = false;
};

void PrintTo(const UpdateCase &c, std::ostream *os)
{
    *os << c.name;
}

class UserNotificationsRepoUpdateTest : public UserNotificationsRepoTest,
                                        public ::testing::WithParamInterface<UpdateCase>
{
};

// The change itself is checked straight after the call, as it happens within it. Events are
// compared after the queue has been flushed, and the request count tells a patch (1) from a reload
// (2).
TEST_P(UserNotificationsRepoUpdateTest, AnUpdateChangesTheListsByItsStatus)
{
    const UpdateCase &c = GetParam();
    HeldRepo repo;
    ASSERT_TRUE(repo.waitForData());
    RepoEvents events(*repo);
    int published = 0;
    repo->notificationsState.addListener([&] { ++published; });

    repo->handleNotificationUpdate(update(c.id, c.status, c.sourceId));
    // A reload publishes too, since it first puts the state into loading.
    EXPECT_EQ(published > 0, c.publishes || c.reloads);
    if (c.reloads) {
        EXPECT_TRUE(repo.state().isLoading());
        ASSERT_TRUE(repo.waitForData());
    }
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(listRequests(), c.reloads ? 2 : 1);
    EXPECT_EQ(idsOf(repo.data().activeNotifications()), c.active);
    EXPECT_EQ(idsOf(repo.data().acceptedNotifications()), c.accepted);
    EXPECT_EQ(events.removed, c.removedEvents);
    EXPECT_EQ(events.accepted, c.acceptedEvents);
    EXPECT_EQ(events.reminders, c.reminderEvents);
    // An item moved over from the active list must have taken on the accepted type as well.
    for (const auto &item : repo.data().acceptedNotifications())
        EXPECT_EQ(item.itemType, ItemModelType::acceptedNotification) << item.id.toStdString();
}

// Ended, expired and completed remove the id from whichever list has it and report it even if
// neither does. An acceptance by this user moves an active item to the end of the accepted ones,
// giving `b1`, `a1`; if it is not active, a reload has to settle it, here with the same lists. An
// acceptance by anyone else is a removal. A reset touches the accepted list alone, a reminder
// needs a listed item, and `delivered` does nothing.
INSTANTIATE_TEST_SUITE_P(
    Statuses, UserNotificationsRepoUpdateTest,
    ::testing::Values(
        UpdateCase{.name = "endedActive", .id = "a1", .status = S::ended,
                   .active = {"a2"}, .removedEvents = {"a1"}, .publishes = true},
        UpdateCase{.name = "expiredAccepted", .id = "b1", .status = S::expired,
                   .accepted = {}, .removedEvents = {"b1"}, .publishes = true},
        UpdateCase{.name = "completedInNeither", .id = "x9", .status = S::completed,
                   .removedEvents = {"x9"}},
        UpdateCase{.name = "acceptedByThisUser", .id = "a1", .status = S::accepted, .sourceId = me,
                   .active = {"a2"}, .accepted = {"b1", "a1"}, .acceptedEvents = {"a1"}, .publishes = true},
        UpdateCase{.name = "acceptedByThisUserAlreadyAccepted", .id = "b1", .status = S::accepted, .sourceId = me,
                   .acceptedEvents = {"b1"}, .reloads = true},
        UpdateCase{.name = "acceptedByThisUserInNeither", .id = "x9", .status = S::accepted, .sourceId = me,
                   .acceptedEvents = {"x9"}, .reloads = true},
        UpdateCase{.name = "acceptedWithoutSource", .id = "a1", .status = S::accepted,
                   .active = {"a2"}, .removedEvents = {"a1"}, .publishes = true},
        UpdateCase{.name = "acceptedByAnotherUser", .id = "a2", .status = S::accepted,
                   .sourceId = QStringLiteral("nurse.two"), .active = {"a1"}, .removedEvents = {"a2"},
                   .publishes = true},
        UpdateCase{.name = "resetActive", .id = "a1", .status = S::reset},
        UpdateCase{.name = "resetAccepted", .id = "b1", .status = S::reset,
                   .accepted = {}, .removedEvents = {"b1"}, .publishes = true},
        UpdateCase{.name = "reminderAccepted", .id = "b1", .status = S::reminder, .reminderEvents = {"b1"}},
        UpdateCase{.name = "reminderActive", .id = "a2", .status = S::reminder, .reminderEvents = {"a2"}},
        UpdateCase{.name = "reminderInNeither", .id = "x9", .status = S::reminder},
        UpdateCase{.name = "otherStatus", .id = "a1", .status = S::delivered}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(UserNotificationsRepoTest, WithoutListsUpdatesStillEmitTheirEventsAndTheLoadTheyStartTakesThem)
{
    // The first load fails, which leaves the repository with an error and no lists at all.
    backend.on("GET", listPath, FakeAnswer::text("down", 500));
    HeldRepo repo;
    ASSERT_TRUE(waitFor([&] { return repo.state().hasError(); }));
    RepoEvents events(*repo);
    answerList({"a1", "a2", "a3"}, {"b1"}, 200);

    // The first starts a load; those during it are applied to its answer.
    repo->handleNotificationUpdate(update("x1", S::ended));
    EXPECT_TRUE(repo.state().isLoading());
    // The load is now waiting for its delayed answer, so the four updates that follow fall inside
    // it.
    ASSERT_TRUE(waitFor([&] { return listRequests() == 2; }));
    repo->handleNotificationUpdate(update("a1", S::ended));
    repo->handleNotificationUpdate(update("a2", S::accepted, me));
    repo->handleNotificationUpdate(update("b1", S::reset));
    repo->handleNotificationUpdate(update("a3", S::reminder));
    EXPECT_TRUE(repo.state().isLoading());
    ASSERT_TRUE(repo.waitForData());
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    // From the answer `a1`, `a2`, `a3` and `b1`: `a1` has ended, `a2` moved to the accepted list,
    // `b1` was reset out of it, and `a3` is left as the one active item.
    EXPECT_EQ(idsOf(repo.data().activeNotifications()), QStringList({"a3"}));
    EXPECT_EQ(idsOf(repo.data().acceptedNotifications()), QStringList({"a2"}));
    EXPECT_EQ(repo.data().acceptedNotifications().find("a2")->itemType, ItemModelType::acceptedNotification);
    // b1's reset took it from the accepted list only: its alert ended when
    // it was accepted, and a stop now could only silence a later alert of it.
    EXPECT_EQ(events.removed, QStringList({"x1", "a1"}));
    EXPECT_EQ(events.accepted, QStringList({"a2"}));
    // With no lists held there was no item to hand out for `a3`, and the reminder is not made up
    // for when the answer brings it.
    EXPECT_TRUE(events.reminders.isEmpty());
    EXPECT_EQ(listRequests(), 2);

    // Accepted by this user but not among the answer's active ones: only
    // another load can tell, and only its answer shows.
    answerList({"a3"}, {"a2"}, 200);
    repo->queueNotificationRefresh();
    ASSERT_TRUE(waitFor([&] { return listRequests() == 3; }));
    // Meant for the fourth request; the third is already waiting with an answer that lacks `c1`.
    answerList({"a3"}, {"a2", "c1"});
    repo->handleNotificationUpdate(update("c1", S::accepted, me));
    // The state stays loading across both loads, so this wait does not end on the third answer.
    ASSERT_TRUE(repo.waitForData());
    EXPECT_EQ(listRequests(), 4);
    EXPECT_EQ(idsOf(repo.data().acceptedNotifications()), QStringList({"a2", "c1"}));
}

// Signed in, with the notification service running against a real broker.
class UserNotificationsRepoSessionTest : public UserNotificationsRepoTest
{
protected:
    // The broker comes first because the base `SetUp()` calls `serverInfo()`, which reads its host
    // and port. A message published before the app has subscribed would be lost, so the
    // subscription is awaited before any test can deliver.
    void SetUp() override
    {
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        UserNotificationsRepoTest::SetUp();
        ASSERT_TRUE(NotificationServiceMgr::instance().isRunning());
        ASSERT_TRUE(broker.waitForSubscription(notificationTopic()));
        ASSERT_TRUE(publisher.connectAndWait(broker));
    }

    // Stores a whole session instead of the bare name, so the start comes up signed in and the
    // notification service runs.
    void prepareSecondStart() override { env.storeSession(me); }

    ConnectionInfo serverInfo() const override
    {
        ConnectionInfo info = UserNotificationsRepoTest::serverInfo();
        info.mqttUrl = QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port());
        return info;
    }

    static QString notificationTopic() { return QStringLiteral("user/") + me + QStringLiteral("/notification/new"); }

    // The result speaks for the publishing side. The app receives the message on its own time, so
    // the tests poll the repository afterwards.
    bool deliver(const QString &id)
    {
        return publisher.publishAndWait(notificationTopic(),
                                        QByteArray::fromStdString(testsupport::myNotification(id).dump()));
    }

    testsupport::BrokerLauncher broker;
    testsupport::MqttTestClient publisher;
};

TEST_F(UserNotificationsRepoSessionTest, TheSessionHoldsTheListAndEveryNotificationReceivedJoinsIt)
{
    // The running service has a hold of its own, before the test takes one.
    ASSERT_EQ(ResourceMgr::instance().countOf(repoKey), 1);
    HeldRepo repo;
    ASSERT_TRUE(repo.waitForData());

    // A copy from before the delivery. Its map is compared by address below: the same map means
    // the new item was patched in, not put into a rebuilt list.
    const UserNotificationsData loaded = repo.data();
    ASSERT_TRUE(deliver("n1"));
    ASSERT_TRUE(waitFor([&] { return repo.data().activeNotifications().contains("n1"); }));
    // Patched in place, published with what changed: the cost of one
    // notification does not grow with the lists.
    EXPECT_EQ(&repo.data().activeNotifications(), &loaded.activeNotifications());
    ASSERT_TRUE(repo.data().change().has_value());
    EXPECT_TRUE(repo.data().change()->removed.isEmpty());
    ASSERT_EQ(repo.data().change()->added.size(), 1);
    EXPECT_EQ(repo.data().change()->added.at(0).id, QStringLiteral("n1"));
    // Already accepted: back among the active ones, at the end, pending.
    ASSERT_TRUE(deliver("b1"));
    ASSERT_TRUE(waitFor([&] { return repo.data().activeNotifications().contains("b1"); }));
    EXPECT_EQ(idsOf(repo.data().activeNotifications()), QStringList({"a1", "a2", "n1", "b1"}));
    EXPECT_TRUE(repo.data().acceptedNotifications().isEmpty());
    const ActiveNotificationItemModel &b1 = *repo.data().activeNotifications().find("b1");
    EXPECT_EQ(b1.activeState, NotificationActiveState::pending);
    EXPECT_EQ(b1.itemType, ItemModelType::activeNotification);
    EXPECT_EQ(b1.priority, 5);

    // The session's end gives the service's hold back; the next session's
    // client feeds the same list.
    QCoro::waitFor(NotificationServiceMgr::instance().stop());
    EXPECT_EQ(ResourceMgr::instance().countOf(repoKey), 1);
    // The log already has the first session's subscription, so the new one is recognised by the
    // count going up. Delivering earlier could lose `n2`.
    const int subscriptionsBefore = broker.logText().count(notificationTopic());
    QCoro::waitFor(NotificationServiceMgr::instance().start());
    EXPECT_EQ(ResourceMgr::instance().countOf(repoKey), 2);
    ASSERT_TRUE(waitFor([&] { return broker.logText().count(notificationTopic()) > subscriptionsBefore; }));
    ASSERT_TRUE(deliver("n2"));
    EXPECT_TRUE(waitFor([&] { return repo.data().activeNotifications().contains("n2"); }));
}

TEST_F(UserNotificationsRepoSessionTest, ANotificationReceivedDuringAQueuedReloadStaysListedAndFollowed)
{
    HeldRepo repo;
    ASSERT_TRUE(repo.waitForData());
    // Lists as loaded: the held ones stay shown, flagged, during the loads.
    QList<QStringList> published;
    repo->notificationsState.addListener([&] {
        if (repo.state().hasData() && !repo.state().isLoading())
            published << idsOf(repo.data().activeNotifications());
    });
    // A refresh whose slow load gets a second refresh queued behind it.
    answerList({"a1"}, {}, 300);
    repo->queueNotificationRefresh();
    ASSERT_TRUE(waitFor([&] { return listRequests() == 2; }));
    // The long delay leaves time for `n1` to arrive while this load, the third, is still
    // unanswered.
    answerList({"a1", "a2"}, {}, 1500);
    repo->queueNotificationRefresh();
    // The queued load asked before the server had the new notification.
    ASSERT_TRUE(waitFor([&] { return listRequests() == 3; }));
    ASSERT_TRUE(deliver("n1"));
    ASSERT_TRUE(waitFor([&] { return !published.isEmpty(); }));
    ASSERT_TRUE(testsupport::flushQueuedCalls());

    // The second load's answer, `a1` alone, is not shown because a newer refresh was waiting. The
    // third lacks `n1`, having been asked for before it came, so the notification is added to that
    // answer rather than dropped by it.
    EXPECT_EQ(published, QList<QStringList>({{"a1", "a2", "n1"}}));
    EXPECT_TRUE(RelevantLocationsMgr::instance().relevantLocations.value().contains(QStringLiteral("room-302")));
    // Its end still reaches the list.
    repo->handleNotificationUpdate(update("n1", S::ended));
    // Checked without waiting: the update takes effect within the call.
    EXPECT_EQ(idsOf(repo.data().activeNotifications()), QStringList({"a1", "a2"}));
}

TEST_F(UserNotificationsRepoSessionTest, AResetDuringALoadDoesNotStopTheAlertOfTheSameNotificationSentAgain)
{
    HeldRepo repo;
    ASSERT_TRUE(repo.waitForData());
    RepoEvents events(*repo);
    // A reload whose answer was made before the server reset b1.
    answerList({"a1", "a2"}, {"b1"}, 1000);
    repo->queueNotificationRefresh();
    ASSERT_TRUE(waitFor([&] { return listRequests() == 2; }));
    // Reaches the held lists at once although a load is running, which puts the one removal event
    // ahead of the new delivery.
    repo->handleNotificationUpdate(update("b1", S::reset));
    // The server sends it again: it rings.
    ASSERT_TRUE(deliver("b1"));
    ASSERT_TRUE(waitFor([&] { return repo.state().hasData() && !repo.state().isLoading(); }));
    ASSERT_TRUE(testsupport::flushQueuedCalls());

    // The reset took it from the lists held at once, before it was sent
    // again; the answer made before the reset stops nothing more.
    EXPECT_EQ(events.removed, QStringList{QStringLiteral("b1")});
    // The late answer still lists `b1` as accepted. The notification received since then wins:
    // `b1` ends up active, after `a1` and `a2`, and the accepted list is empty.
    EXPECT_EQ(idsOf(repo.data().activeNotifications()), QStringList({"a1", "a2", "b1"}));
    EXPECT_TRUE(repo.data().acceptedNotifications().isEmpty());
}

// A reload that fails keeps the lists held, with its error beside them: a
// notification then joins them and the error stays until a load succeeds.
TEST_F(UserNotificationsRepoSessionTest, AFailedReloadKeepsTheListsAndANotificationJoinsThem)
{
    HeldRepo repo;
    ASSERT_TRUE(repo.waitForData());
    // Stays in force for later requests until the answer is changed again further down.
    backend.on("GET", listPath, FakeAnswer::text("down", 500));
    repo->queueNotificationRefresh();
    ASSERT_TRUE(waitFor([&] { return repo.state().hasError(); }));
    EXPECT_EQ(repo.state().statusCode(), 500);
    ASSERT_TRUE(repo.state().hasData());
    EXPECT_EQ(idsOf(repo.data().activeNotifications()), QStringList({"a1", "a2"}));

    ASSERT_TRUE(deliver("n1"));
    ASSERT_TRUE(waitFor([&] { return repo.data().activeNotifications().contains("n1"); }));
    EXPECT_TRUE(repo.state().hasError());
    // The first load and the failed one: the notification joined the lists without asking for a
    // third.
    EXPECT_EQ(listRequests(), 2);

    answerList({"a1"}, {});
    repo->queueNotificationRefresh();
    // The refresh sets the loading flag before it returns, so this cannot pass on the state from
    // before it.
    ASSERT_TRUE(waitFor([&] { return !repo.state().isLoading(); }));
    EXPECT_FALSE(repo.state().hasError());
    // `n1` is gone as well. It came before this load was asked for, so the answer is taken as it
    // stands, unlike for one received during a load.
    EXPECT_EQ(idsOf(repo.data().activeNotifications()), QStringList({"a1"}));
}

} // namespace

/*
 * Runs the program's two repositories for counted locations, one for notifications and one for
 * patient assignments, against a fake back end and a real MQTT broker. A test sets what the back
 * end answers, adds or removes locations or publishes a message, then waits for the value the
 * repository publishes and compares it with the requests seen and the topics subscribed.
 * LocationSessionTest owns the servers, the signed-in program and the records shared by the
 * request handlers and the tests. The first group is typed and runs for both repositories through
 * a traits struct; the later groups build on a fixture that has already loaded two locations. Much
 * depends on timing, so steps wait for a visible effect before the next one starts.
 */
#include "api/ConnectionInfo.h"
#include "api/wire/UpdateStatusRecords.h"
#include "api/wire/WireJson.h"
#include "core/ResourceMgr.h"
#include "pipeline/ApiUpdateSubscriber.h"
#include "pipeline/NotificationServiceMgr.h"
#include "repositories/MultipleLocationNotificationsRepo.h"
#include "repositories/MultipleLocationPatientAssignmentRepo.h"
#include "support/AllServicesAt.h"
#include "support/AppTestEnvironment.h"
#include "support/AwaitTask.h"
#include "support/BrokerLauncher.h"
#include "support/EventLoopFlush.h"
#include "support/FakeBackend.h"
#include "support/MqttTestClient.h"
#include "support/QtPrinters.h"
#include "support/UserNotificationsAnswer.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <QHash>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::ordered_json;
using testsupport::FakeAnswer;
using testsupport::FakeRequest;
using testsupport::waitFor;

// The signed-in user. The id is also part of the topic SetUp waits for,
// user/nurse.one/notification/new.
const QString me = QStringLiteral("nurse.one");
const QByteArray notificationsPath = "/notifications/bylocation";
const QByteArray patientsPath = "/patient/bylocation";

// Anything but an array gives an empty list, and entries that are not strings are skipped.
QStringList textList(const ordered_json &json)
{
    QStringList out;
    if (json.is_array()) {
        for (const ordered_json &e : json) {
            if (e.is_string())
                out << QString::fromStdString(e.get<std::string>());
        }
    }
    return out;
}

// A body that does not parse comes back as JSON null.
ordered_json bodyOf(const FakeRequest &request)
{
    auto parsed = WireJson::parse(std::string_view(request.body.constData(), std::size_t(request.body.size())));
    return parsed ? parsed.value() : ordered_json();
}

// The optional fields are left out entirely when not given, so an item without currentLocId has
// only its locId to place it, and one without activeState is read as pending by the tests.
ordered_json listItem(const QString &id, const QString &locId, std::optional<QString> currentLocId = std::nullopt,
                      std::optional<int> activeState = std::nullopt)
{
    ordered_json item = testsupport::notificationListItem(id);
    item["locId"] = locId.toStdString();
    if (currentLocId)
        item["currentLocId"] = currentLocId->toStdString();
    if (activeState)
        item["activeState"] = *activeState;
    return item;
}

ordered_json assignment(const QString &patientId, const QString &locationId)
{
    return AssignedPatientDetailsDto{.patientId = patientId.toStdString(),
                                     .patientDetails = PatientDetailsDto{.firstName = "Jane", .lastName = "Doe"},
                                     .locationId = locationId.toStdString()}
        .toJson();
}

// The sender is another nurse than the signed-in one, and the time is fixed, so two payloads for
// the same id and status carry the same content.
QByteArray updatePayload(const QString &id, HistoryNotificationStatus status)
{
    const MyNotificationUpdateDto update{.id = id.toStdString(),
                                         .status = status,
                                         .time = WireDateTime::utc(0),
                                         .source = StatusUpdateSource::user,
                                         .sourceId = "nurse.two"};
    return QByteArray::fromStdString(WireJson::dump(update.toJson()));
}

// The cases below use 0 (assign) and 2 (update), which make the repository load the location, 1
// (discharge), which clears it without a request, and 9 as a type it does not know.
QByteArray patientPayload(const QString &patientId, int updateType)
{
    return QByteArray::fromStdString(
        WireJson::dump(ordered_json{{"patientId", patientId.toStdString()}, {"updateType", updateType}}));
}

// The program signed in, its notification service connected to a real broker
// and every service at the fake back end. The back end answers the location
// loads from `listed` (notifications) and `patients`, each answer after the
// next delay of `delays` (none: at once), and counts the ids asked for.
class LocationSessionTest : public ::testing::Test
{
public:
    // The routes are registered before the program starts because its first connection already
    // asks some of them. The server and the session are stored before env.start(), so that the
    // start finds the user signed in.
    void SetUp() override
    {
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        ASSERT_TRUE(backend.listen());
        backend.on("GET", "/notifications/my", FakeAnswer::json(testsupport::userNotificationsAnswer({})));
        // The session's first connection asks what alerts.
        backend.on("GET", "/notifications/sync", FakeAnswer::json("[]"));
        backend.on("GET", "/subscriptions", FakeAnswer::json("[]"));
        // The ids are recorded before the failure check, so a load that is answered with 500
        // counts in `asked` and loadsOf() like any other. One failing id fails the whole request,
        // also for the other locations in it.
        backend.on("POST", notificationsPath, [this](const FakeRequest &request) {
            const QStringList ids = textList(bodyOf(request).value("locationIds", ordered_json()));
            asked << ids;
            if (std::any_of(ids.begin(), ids.end(), [&](const QString &id) { return failing.contains(id); }))
                return FakeAnswer::text("down", 500);
            // Each location asked for gets a key, with an empty array when `listed` has nothing
            // for it. To the repository that is a loaded location without notifications, not an
            // unanswered one.
            ordered_json byLocation = ordered_json::object();
            for (const QString &id : ids) {
                ordered_json list = ordered_json::array();
                for (const ordered_json &item : listed.value(id))
                    list.push_back(item);
                byLocation[id.toStdString()] = list;
            }
            for (auto it = extraListed.cbegin(); it != extraListed.cend(); ++it)
                byLocation[it.key().toStdString()] = ordered_json::array({it.value()});
            return answerWith(ordered_json{{"locationIdToNotifications", byLocation}});
        });
        // The body here is the bare array of ids, while the notification load wraps its ids in an
        // object under locationIds.
        backend.on("POST", patientsPath, [this](const FakeRequest &request) {
            const QStringList ids = textList(bodyOf(request));
            asked << ids;
            if (std::any_of(ids.begin(), ids.end(), [&](const QString &id) { return failing.contains(id); }))
                return FakeAnswer::text("down", 500);
            ordered_json assignments = ordered_json::array();
            ordered_json empty = ordered_json::array();
            // A location ends up in one of three ways: with its patient in assignments, in
            // emptyLocations, or, when named in `unanswered`, in neither list.
            for (const QString &id : ids) {
                if (patients.contains(id))
                    assignments.push_back(assignment(patients.value(id), id));
                else if (!unanswered.contains(id))
                    empty.push_back(id.toStdString());
            }
            return answerWith(ordered_json{{"assignments", assignments}, {"emptyLocations", empty}});
        });
        // Serves the fetch of a single notification. The id is decoded from the path, so `fetched`
        // holds it as the message gave it. It is recorded before the lookup, so an id missing from
        // `single` shows up in `fetched` too and then gets a 404.
        backend.setFallback([this](const FakeRequest &request) {
            const QByteArray prefix = "/notifications/";
            if (request.method == "GET" && request.path.startsWith(prefix)) {
                const QString id = QString::fromUtf8(QByteArray::fromPercentEncoding(request.path.mid(prefix.size())));
                fetched << id;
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
        // Messages published before the program has subscribed could be lost. The user topic at
        // the broker shows that its client is connected before a test begins.
        ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("user/") + me + QStringLiteral("/notification/new")));
        ASSERT_TRUE(publisher.connectAndWait(broker));
    }

    // Takes one delay per successful load, in the order the loads arrive: with delays = {400} the
    // next load answers after 400 ms and the one after it at once. Answers with 500 return before
    // this point and use up no delay.
    FakeAnswer answerWith(const ordered_json &body)
    {
        FakeAnswer answer = FakeAnswer::json(QByteArray::fromStdString(body.dump()));
        if (!delays.isEmpty())
            answer.after(delays.takeFirst());
        return answer;
    }

    // Loads that asked for the location.
    int loadsOf(const QString &id) const
    {
        return int(std::count_if(asked.begin(), asked.end(), [&](const QStringList &ids) { return ids.contains(id); }));
    }

    bool publish(const QString &topic, const QByteArray &payload) { return publisher.publishAndWait(topic, payload); }

    // Errors can land in either of the logger's two lists, so both are searched. The tests pass
    // texts with their placeholders unfilled, such as {topic}, and match only the start of the
    // message.
    bool logged(const QString &start) const
    {
        const auto &records = env.logger->records;
        const auto &errors = env.logger->errors;
        return std::any_of(records.begin(), records.end(),
                           [&](const auto &r) { return r.level == AppLogLevel::error && r.message.startsWith(start); }) ||
               std::any_of(errors.begin(), errors.end(),
                           [&](const auto &e) { return e.message && e.message->startsWith(start); });
    }
    // Covers the same two lists as logged(). The tests compare the count before and after a step,
    // so errors logged during the start do not disturb them.
    int errorCount() const
    {
        return int(std::count_if(env.logger->records.begin(), env.logger->records.end(),
                                 [](const auto &r) { return r.level == AppLogLevel::error; })) +
               int(env.logger->errors.size());
    }

    // Members are destroyed in reverse order: the publisher and the program's environment go
    // first, while the back end and the broker they talk to still exist. Keep the two servers
    // above the rest.
    testsupport::BrokerLauncher broker;
    testsupport::FakeBackend backend;
    testsupport::AppTestEnvironment env;
    testsupport::MqttTestClient publisher;
    // Notifications by location, read anew at each load, so a change here takes effect with the
    // next request.
    QHash<QString, QList<ordered_json>> listed;
    // Listed in every notification answer, asked for or not.
    QHash<QString, ordered_json> extraListed;
    // Notifications by their own id, for the fetch that follows a message about a new one. They
    // are not part of any load unless `listed` names them as well.
    QHash<QString, ordered_json> single;
    // Patient id by location id. A location missing here is answered as empty, unless `unanswered`
    // names it.
    QHash<QString, QString> patients;
    // Patient answers name these in neither list.
    QStringList unanswered;
    // A load asking for one of these fails with 500.
    QStringList failing;
    // In milliseconds; each entry serves one load and is then gone.
    QList<int> delays;
    // One entry per load request in the order of arrival, holding the ids in the order they were
    // sent. Both load paths write to it.
    QList<QStringList> asked;
    QStringList fetched;
};

// --- Counted locations, for both repositories --------------------------------

struct NotificationsTraits
{
    using Repo = MultipleLocationNotificationsRepo;
    // A location has two topics here. The counted tests expect the same number of subscribes and
    // unsubscribes on each of them.
    static QStringList topicsOf(const QString &id)
    {
        return {QStringLiteral("api/locations/%1/notification/new").arg(id),
                QStringLiteral("api/locations/%1/notification/update").arg(id)};
    }
    static auto &state(Repo &repo) { return repo.notificationsState; }
    // Empty as well while the state is loading or in error, since there is no data to read then.
    static QStringList locationsOf(Repo &repo)
    {
        const auto &s = repo.notificationsState.value();
        return s.hasData() ? s.data()->notificationsByLocation.keys() : QStringList();
    }
    // What the load that answered for the location said: its notification ids.
    static QString markerOf(Repo &repo, const QString &id)
    {
        const auto &s = repo.notificationsState.value();
        // A location that is not in the value gives a null pointer and so an empty marker, the
        // same as a location loaded without notifications.
        const auto *map = s.hasData() ? s.data()->notificationsByLocation.find(id) : nullptr;
        return map ? map->keys().join(QLatin1Char(',')) : QString();
    }
    // Replaces the location's whole list by one item whose id is the marker, so that markerOf()
    // gives back exactly that text. The item lies at the location itself, so it brings in no topic
    // of another location.
    static void answer(LocationSessionTest &test, const QString &id, const QString &marker)
    {
        test.listed[id] = {listItem(marker, id)};
    }
};

struct PatientsTraits
{
    using Repo = MultipleLocationPatientAssignmentRepo;
    static QStringList topicsOf(const QString &id) { return {QStringLiteral("api/locations/%1/patient").arg(id)}; }
    static auto &state(Repo &repo) { return repo.assignmentsState; }
    static QStringList locationsOf(Repo &repo)
    {
        const auto &s = repo.assignmentsState.value();
        return s.hasData() ? s.data()->assignmentsByLocation.keys() : QStringList();
    }
    // The entry of a location known to be empty is there but holds no value. It gives an empty
    // marker just like a missing entry, so only locationsOf() tells the two apart.
    static QString markerOf(Repo &repo, const QString &id)
    {
        const auto &s = repo.assignmentsState.value();
        const auto *value = s.hasData() ? s.data()->assignmentsByLocation.find(id) : nullptr;
        return value && *value ? QString::fromStdString((*value)->patientId) : QString();
    }
    static void answer(LocationSessionTest &test, const QString &id, const QString &marker)
    {
        test.patients[id] = marker;
    }
};

// Two screens on one location, opening and closing in some order. Steps:
// "+" a screen adds it, "++" one call adds it twice, "-" a screen removes it,
// "slow" makes the next load answer after 400 ms, "answer:X" makes the loads
// from now on answer X for it, "wait" waits for the loads asked so far.
struct CountCase
{
    // Shown by SCOPED_TRACE when a check fails, as all cases run inside one test.
    const char *name;
    QStringList steps;
    // The reference count expected after the last step, followed by the load requests that named
    // the location and the subscribes and unsubscribes the broker saw on each of its topics.
    int count;
    int loads;
    int subscribes;
    int unsubscribes;
    // Empty: the location is not in the published value afterwards.
    QString shown;
    // Set for cases that remove the location more often than it was added: the count stays at 0
    // and an error is logged.
    bool logsRemoval = false;
};

// Take reopenedDuringTheLoad: the first "+" subscribes and sends the slow load, "-" brings the
// count to 0 and unsubscribes, and the second "+" subscribes again and sends a second load that
// answers at once. That makes 2 loads, 2 subscribes and 1 unsubscribe, with "second" shown. In
// oneCallAddsTwice the single call counts 2, so one "-" leaves 1 and the topics stay.
const QList<CountCase> countCases = {
    {"openClose", {"answer:first", "+", "wait", "-"}, 0, 1, 1, 1, {}},
    {"twoScreensOneCloses", {"answer:first", "+", "+", "wait", "-"}, 1, 1, 1, 0, "first"},
    {"twoScreensBothClose", {"answer:first", "+", "+", "wait", "-", "-"}, 0, 1, 1, 1, {}},
    {"oneCallAddsTwice", {"answer:first", "++", "wait", "-"}, 1, 1, 1, 0, "first"},
    {"closedDuringTheLoad", {"answer:first", "slow", "+", "-", "wait"}, 0, 1, 1, 1, {}},
    {"secondOpensDuringTheLoadFirstCloses", {"answer:first", "slow", "+", "+", "-", "wait"}, 1, 1, 1, 0, "first"},
    // The slow first answer comes after the second load's and is dropped.
    {"reopenedDuringTheLoad", {"answer:first", "slow", "+", "-", "answer:second", "+", "wait"}, 1, 2, 2, 1, "second"},
    {"removedBelowZero", {"answer:first", "+", "wait", "-", "-"}, 0, 1, 1, 1, {}, true},
    {"neverAdded", {"-"}, 0, 0, 0, 0, {}, true},
};

// The traits hide what differs between the repositories: topics, state and the shape of an answer.
// As the base class depends on the template parameter, the tests must reach inherited members
// through this->.
template <typename Traits>
class CountedLocationsTest : public LocationSessionTest
{
};

using RepoKinds = ::testing::Types<NotificationsTraits, PatientsTraits>;
TYPED_TEST_SUITE(CountedLocationsTest, RepoKinds);

// All cases share one repository but each has its own location id, loc-1, loc-2 and so on, so the
// request and broker counts of a case start from zero.
TYPED_TEST(CountedLocationsTest, ScreensOpeningAndClosingInAnyOrderKeepTheTopicsExactlyWhileCounted)
{
    using Traits = TypeParam;
    const std::shared_ptr<typename Traits::Repo> repo = Traits::Repo::acquire();
    int n = 0;
    for (const CountCase &c : countCases) {
        SCOPED_TRACE(c.name);
        const QString id = QStringLiteral("loc-%1").arg(++n);
        const int errorsBefore = this->errorCount();
        bool slow = false;
        for (const QString &step : c.steps) {
            if (step == QLatin1String("+") || step == QLatin1String("++")) {
                const int loadsBefore = this->loadsOf(id);
                // Read before the add: only the step that takes the count from 0 to 1 starts a
                // load, so only then is there a request to wait for.
                const bool first = repo->referenceCountOf(id) == 0;
                repo->addLocations(step == QLatin1String("+") ? QStringList{id} : QStringList{id, id});
                // The load has reached the server before the next step.
                if (first) {
                    // The back end builds its answer when the request arrives, not when the delay
                    // ends. Waiting here makes a slow load carry the marker set before it, even if
                    // a later "answer:" step changes it.
                    ASSERT_TRUE(waitFor([&] { return this->loadsOf(id) == loadsBefore + 1; }));
                }
            } else if (step == QLatin1String("-")) {
                repo->removeLocations({id});
            } else if (step == QLatin1String("slow")) {
                this->delays = {400};
                slow = true;
            } else if (step.startsWith(QLatin1String("answer:"))) {
                // The prefix "answer:" has 7 characters, so "answer:second" sets the marker
                // "second".
                Traits::answer(*this, id, step.mid(7));
            } else if (step == QLatin1String("wait")) {
                // Every load asked for has answered by then.
                if (slow)
                    QTest::qWait(600);
                // With a count of 0 no marker will appear, so there is nothing to wait for. The
                // 600 ms above then only have to outlast the 400 ms of the slow answer, to show
                // that it adds nothing.
                if (repo->referenceCountOf(id) > 0) {
                    ASSERT_TRUE(waitFor([&] { return !Traits::markerOf(*repo, id).isEmpty(); }));
                }
            }
        }
        EXPECT_EQ(repo->referenceCountOf(id), c.count);
        EXPECT_EQ(this->loadsOf(id), c.loads);
        for (const QString &topic : Traits::topicsOf(id)) {
            // Waits for at least the expected numbers, as the broker hears of them later than the
            // repository. The exact comparison follows after the probe, when one subscribe too
            // many has had time to arrive.
            ASSERT_TRUE(waitFor([&] {
                return this->broker.subscriptionCount(topic) >= c.subscribes &&
                       this->broker.unsubscribeCount(topic) >= c.unsubscribes;
            })) << topic.toStdString();
        }
        // A newer value (another location's first load) shows what is still counted.
        const QString probe = id + QStringLiteral("-probe");
        // The probe has its own id per case, so its load is always a first one and publishes a new
        // value.
        Traits::answer(*this, probe, QStringLiteral("probe"));
        repo->addLocations({probe});
        ASSERT_TRUE(waitFor([&] { return !Traits::markerOf(*repo, probe).isEmpty(); }));
        ASSERT_TRUE(testsupport::flushQueuedCalls());
        EXPECT_EQ(Traits::markerOf(*repo, id), c.shown);
        EXPECT_EQ(Traits::locationsOf(*repo).contains(id), !c.shown.isEmpty());
        for (const QString &topic : Traits::topicsOf(id)) {
            EXPECT_EQ(this->broker.subscriptionCount(topic), c.subscribes) << topic.toStdString();
            EXPECT_EQ(this->broker.unsubscribeCount(topic), c.unsubscribes) << topic.toStdString();
        }
        // Any error logged since the case began counts, so a case that expects none also fails on
        // an unrelated one.
        EXPECT_EQ(this->errorCount() > errorsBefore, c.logsRemoval);
        // Brings both counts back to 0. Otherwise cases such as twoScreensOneCloses, which end at
        // 1, would leave their location in the published value for the cases after them.
        repo->removeLocations({probe});
        while (repo->referenceCountOf(id) > 0)
            repo->removeLocations({id});
    }
    repo->release();
}

// Both calls of acquire() give the same object, and each needs its own release(). The first
// release leaves it running, the second disposes it although the two pointers still hold it, so
// the clean-up comes from release() and not from the destructor.
TYPED_TEST(CountedLocationsTest, TheLastReleaseUnsubscribesEveryTopicStillCounted)
{
    using Traits = TypeParam;
    const std::shared_ptr<typename Traits::Repo> repo = Traits::Repo::acquire();
    const std::shared_ptr<typename Traits::Repo> second = Traits::Repo::acquire();
    EXPECT_EQ(repo.get(), second.get());
    repo->addLocations({"a", "a", "b"});
    ASSERT_TRUE(waitFor([&] { return Traits::locationsOf(*repo).size() == 2; }));
    // The repeated "a" counts twice but is asked for once, and both locations go in one request.
    EXPECT_EQ(this->asked, QList<QStringList>({{"a", "b"}}));
    repo->release();
    EXPECT_FALSE(repo->isDisposed());
    second->release();
    EXPECT_TRUE(repo->isDisposed());
    for (const QString &topic : Traits::topicsOf("a") + Traits::topicsOf("b")) {
        // One unsubscribe per topic, although "a" was still counted twice and "b" once.
        EXPECT_TRUE(waitFor([&] { return this->broker.unsubscribeCount(topic) == 1; })) << topic.toStdString();
    }
}

// A location id becomes a level of an MQTT topic, where "/" would split it into two levels and "+"
// is a wildcard. Empty ids, ids with a control character and ids longer than 256 characters are
// refused as well.
TYPED_TEST(CountedLocationsTest, UnusableLocationIdsAreLoggedAndNeitherCountedNorFollowed)
{
    using Traits = TypeParam;
    const std::shared_ptr<typename Traits::Repo> repo = Traits::Repo::acquire();
    const QStringList unusable{QString(), QStringLiteral("a/b"), QStringLiteral("a+"), QString(257, QLatin1Char('x')),
                               QStringLiteral("ok\x01")};
    const int errorsBefore = this->errorCount();
    repo->addLocations(unusable);
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    // One error for each of the five ids; the call goes through the whole list and does not stop
    // at the first bad one.
    EXPECT_EQ(this->errorCount() - errorsBefore, unusable.size());
    EXPECT_TRUE(this->asked.isEmpty());
    EXPECT_TRUE(repo->apiUpdateSubscriber()->topics().isEmpty());
    for (const QString &id : unusable)
        EXPECT_EQ(repo->referenceCountOf(id), 0);
    repo->release();
}

// Messages sent while the connection was down are lost to the client, so a reconnect has to load
// every counted location again rather than go on with the old value.
TYPED_TEST(CountedLocationsTest, AReconnectReloadsEveryCountedLocation)
{
    using Traits = TypeParam;
    const std::shared_ptr<typename Traits::Repo> repo = Traits::Repo::acquire();
    Traits::answer(*this, "a", "a-first");
    Traits::answer(*this, "b", "b-first");
    repo->addLocations({"a"});
    repo->addLocations({"b"});
    ASSERT_TRUE(waitFor([&] { return !Traits::markerOf(*repo, "b").isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return !Traits::markerOf(*repo, "a").isEmpty(); }));
    Traits::answer(*this, "a", "a-second");
    Traits::answer(*this, "b", "b-second");
    // Cleared once both first loads have answered, so the list holds only what the reconnect asks
    // for.
    this->asked.clear();
    const int subscribes = this->broker.subscriptionCount(Traits::topicsOf("a").front());

    ASSERT_TRUE(this->broker.restart());
    // The longer limit leaves time for the client to notice the loss and connect again, which
    // comes before the reload.
    ASSERT_TRUE(waitFor([&] { return Traits::markerOf(*repo, "a") == "a-second"; }, 15000));
    EXPECT_EQ(Traits::markerOf(*repo, "b"), "b-second");
    // One request for both locations, although they were added by two calls.
    EXPECT_EQ(this->asked, QList<QStringList>({{"a", "b"}}));
    // A value that covers all counted locations names none of them as the changed one.
    EXPECT_FALSE(Traits::state(*repo).value().data()->changedLocationId.has_value());
    // The client subscribed the topics again at the new broker.
    EXPECT_TRUE(waitFor([&] { return this->broker.subscriptionCount(Traits::topicsOf("a").front()) > subscribes; }));
    repo->release();
}

// An add of a counted location normally loads nothing. A failed location is the exception: the
// next add retries it, but a further add during that retry must join it instead of sending a third
// request.
TYPED_TEST(CountedLocationsTest, ScreensOpeningAFailedLocationWhileItsRetryIsUnderWayShareThatLoad)
{
    using Traits = TypeParam;
    const std::shared_ptr<typename Traits::Repo> repo = Traits::Repo::acquire();
    this->failing = {"ward"};
    Traits::answer(*this, "ward", "w1");
    repo->addLocations({"ward"});
    // The retry below depends on the error being recorded first; an add during the first load
    // would merely share that load.
    ASSERT_TRUE(waitFor([&] { return repo->loadErrorOf("ward") != nullptr; }));

    // The room screen's retry is slow; its patient tab comes meanwhile.
    this->failing.clear();
    this->delays = {400};
    // Shared with the listener, which is not removed and may be kept longer than this function's
    // local variables live.
    const auto published = std::make_shared<int>(0);
    Traits::state(*repo).addListener([published] { ++*published; });
    repo->addLocations({"ward"});
    ASSERT_TRUE(waitFor([&] { return this->loadsOf("ward") == 2; }));
    repo->addLocations({"ward"});
    ASSERT_TRUE(waitFor([&] { return Traits::markerOf(*repo, "ward") == QStringLiteral("w1"); }));
    // Leaves time for a third load or a second publication that should not happen to show itself.
    QTest::qWait(200);
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(this->loadsOf("ward"), 2);
    // Only the retry's answer publishes; neither starting the retry nor the add that joined it
    // does.
    EXPECT_EQ(*published, 1);
    EXPECT_EQ(repo->loadErrorOf("ward"), nullptr);
    // The add whose load failed counts too: that one, the retry and the joining one make 3.
    EXPECT_EQ(repo->referenceCountOf("ward"), 3);
    repo->release();
}

// --- Location notifications ------------------------------------------------------

// Counted: "unit" then "room"; "n2" is listed under both.
class LocationNotificationsTest : public LocationSessionTest
{
protected:
    // n1 lies at the unit. n2 belongs to the unit but is currently in the room, so both list it.
    // s1 belongs to the room alone.
    void SetUp() override
    {
        LocationSessionTest::SetUp();
        listed["unit"] = {listItem("n1", "unit"), listItem("n2", "unit", QStringLiteral("room"))};
        listed["room"] = {listItem("n2", "unit", QStringLiteral("room")), listItem("s1", "room")};
        // These three are not in any load and come only by fetch: n3 belongs to the room, n4 is
        // currently in a room that is not counted, and n5 belongs to the unit but is currently in
        // the room.
        single["n3"] = listItem("n3", "room", std::nullopt, 0);
        single["n4"] = listItem("n4", "unit", QStringLiteral("other-room"), 0);
        single["n5"] = listItem("n5", "unit", QStringLiteral("room"), 0);
        repo = MultipleLocationNotificationsRepo::acquire();
        repo->addLocations({"unit", "room"});
        ASSERT_TRUE(waitFor([&] { return shown() == QStringList({"unit: n1 n2", "room: n2 s1"}); }))
            << shown().join(" | ").toStdString();
        EXPECT_EQ(repo->notificationsState.value().data()->changedLocationId, std::nullopt);
        // Added after the first load has been published, so `published` counts only what the test
        // itself causes.
        repo->notificationsState.addListener([this] { ++published; });
    }
    // The pointer can be null: a test that releases the repository itself resets it, and
    // googletest runs TearDown even after a failed SetUp.
    void TearDown() override
    {
        if (repo)
            repo->release();
    }

    // "location: id id ..." per counted location; ids carry ":state" unless pending.
    QStringList shown() const
    {
        QStringList out;
        const auto &s = repo->notificationsState.value();
        if (!s.hasData())
            return out;
        const auto &byLocation = s.data()->notificationsByLocation;
        for (auto it = byLocation.begin(); it != byLocation.end(); ++it) {
            QStringList ids;
            for (const NotificationListItemDto &item : *it) {
                QString text = QString::fromStdString(item.id);
                // A missing state counts as pending, so items from the lists and fetched items
                // with state 0 print the same way.
                const NotificationActiveState state = item.activeState.value_or(NotificationActiveState::pending);
                if (state != NotificationActiveState::pending)
                    text += QLatin1Char(':') + QString::fromStdString(WireEnum<NotificationActiveState>::memberName(state));
                ids << text;
            }
            out << it.key() + QStringLiteral(": ") + ids.join(QLatin1Char(' '));
        }
        return out;
    }
    // Reads the data without a check, so call it only while the state has data, not after a failed
    // load.
    std::optional<QString> changed() const { return repo->notificationsState.value().data()->changedLocationId; }

    std::shared_ptr<MultipleLocationNotificationsRepo> repo;
    int published = 0;
};

struct Message
{
    QString topic;
    QByteArray payload;
};

// The topic's location is where the message is told, which need not be the only counted location
// that lists the notification.
Message update(const QString &location, const QString &id, HistoryNotificationStatus status)
{
    return {QStringLiteral("api/locations/%1/notification/update").arg(location), updatePayload(id, status)};
}
// The payload is the bare notification id, not JSON. The repository fetches the notification
// itself from the back end.
Message added(const QString &location, const QByteArray &payload)
{
    return {QStringLiteral("api/locations/%1/notification/new").arg(location), payload};
}

struct NotificationCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char *name;
    Message message;
    QStringList shown;
    // Compared only when the message publishes something. With two publications it is the location
    // named by the last one.
    std::optional<QString> changed = std::nullopt;
    // How many values the message makes the repository publish, one per changed location; 0 means
    // it must publish nothing.
    int publishes = 1;
    QStringList fetched = {};
    QString logged = {};
};

// googletest finds this by its name and prints the case with it; without it a failure would show
// the raw bytes of the struct.
void PrintTo(const NotificationCase &c, std::ostream *os)
{
    *os << c.name;
}

class LocationNotificationMessageTest : public LocationNotificationsTest,
                                        public ::testing::WithParamInterface<NotificationCase>
{
};

TEST_P(LocationNotificationMessageTest, AMessageOnALocationTopicChangesThePublishedNotifications)
{
    const NotificationCase &c = GetParam();
    ASSERT_TRUE(publish(c.message.topic, c.message.payload));
    // A message that changes something comes first; the next one ends the wait.
    if (c.publishes == 0) {
        // If a fetch is expected, its request must have arrived before the closing message goes
        // out. Where none is expected both sizes are 0 and this passes at once.
        ASSERT_TRUE(waitFor([&] { return fetched.size() == c.fetched.size(); }));
        ASSERT_TRUE(publish(update("room", "s1", HistoryNotificationStatus::undeliverable).topic,
                            update("room", "s1", HistoryNotificationStatus::undeliverable).payload));
        // Exactly one publication, the closing message's own, shows that the message under test
        // published nothing.
        ASSERT_TRUE(waitFor([&] { return published == 1; }));
        QStringList expected = c.shown;
        // The closing message marks s1 in the room, which is the last line of the expected value,
        // so the expectation is adjusted there and nowhere else.
        expected.last().replace(QStringLiteral("s1"), QStringLiteral("s1:undeliverable"));
        EXPECT_EQ(shown(), expected);
    } else {
        ASSERT_TRUE(waitFor([&] { return published == c.publishes; }));
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(changed(), c.changed);
    }
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    // Checked after the flush, so a fetch that should not have been started is seen as well.
    EXPECT_EQ(fetched, c.fetched);
    if (!c.logged.isEmpty()) {
        EXPECT_TRUE(logged(c.logged)) << c.logged.toStdString();
    }
}

using S = HistoryNotificationStatus;
// What SetUp's load gives. It must follow the lists set up there, since many cases expect it
// unchanged.
const QStringList asLoaded{"unit: n1 n2", "room: n2 s1"};

// Accepted and undeliverable set the state of an item, while ended, expired and completed take it
// out of each list. The order of the publications shows in `changed`: completing n2 publishes the
// unit and then the room, so "room" remains, while the new n3 told at the unit leaves "unit" as
// the last one.
INSTANTIATE_TEST_SUITE_P(
    Messages, LocationNotificationMessageTest,
    ::testing::Values(
        NotificationCase{.name = "accepted", .message = update("unit", "n1", S::accepted),
                         .shown = {"unit: n1:accepted n2", "room: n2 s1"}, .changed = "unit"},
        // Already pending: nothing to publish.
        NotificationCase{.name = "reset", .message = update("room", "s1", S::reset), .shown = asLoaded,
                         .publishes = 0},
        NotificationCase{.name = "undeliverable", .message = update("room", "s1", S::undeliverable),
                         .shown = {"unit: n1 n2", "room: n2 s1:undeliverable"}, .changed = "room"},
        NotificationCase{.name = "ended", .message = update("unit", "n1", S::ended),
                         .shown = {"unit: n2", "room: n2 s1"}, .changed = "unit"},
        NotificationCase{.name = "expired", .message = update("room", "s1", S::expired),
                         .shown = {"unit: n1 n2", "room: n2"}, .changed = "room"},
        // Every counted location listing it changes, each published naming it.
        NotificationCase{.name = "completedListedTwiceLeavesBoth",
                         .message = update("room", "n2", S::completed), .shown = {"unit: n1", "room: s1"},
                         .changed = "room", .publishes = 2},
        NotificationCase{.name = "acceptedListedTwiceChangesBoth",
                         .message = update("room", "n2", S::accepted),
                         .shown = {"unit: n1 n2:accepted", "room: n2:accepted s1"}, .changed = "room", .publishes = 2},
        NotificationCase{.name = "delivered", .message = update("unit", "n1", S::delivered), .shown = asLoaded,
                         .publishes = 0},
        NotificationCase{.name = "unknownNotification", .message = update("unit", "x9", S::completed),
                         .shown = asLoaded, .publishes = 0},
        NotificationCase{.name = "updateNotJson", .message = {"api/locations/unit/notification/update", "{status"},
                         .shown = asLoaded, .publishes = 0,
                         .logged = QStringLiteral("Failed to parse notification update.")},
        // Stored where listed and at every counted location containing it.
        NotificationCase{.name = "newIsFetchedAndStoredWhereListedAndAtItsUnit", .message = added("unit", "n3"),
                         .shown = {"unit: n1 n2 n3", "room: n2 s1 n3"}, .changed = "unit", .publishes = 2,
                         .fetched = {"n3"}},
        NotificationCase{.name = "newAtItsCurrentLocation", .message = added("unit", "n5"),
                         .shown = {"unit: n1 n2 n5", "room: n2 s1 n5"}, .changed = "unit", .publishes = 2,
                         .fetched = {"n5"}},
        // Told on the unit's topic: the unit contains its room.
        NotificationCase{.name = "newInARoomNotCountedIsStoredAtItsUnit", .message = added("unit", "n4"),
                         .shown = {"unit: n1 n2 n4", "room: n2 s1"}, .changed = "unit", .fetched = {"n4"}},
        NotificationCase{.name = "newWhoseFetchFails", .message = added("unit", "gone"), .shown = asLoaded,
                         .publishes = 0, .fetched = {"gone"}},
        NotificationCase{.name = "newWithoutAPayload", .message = added("unit", ""), .shown = asLoaded,
                         .publishes = 0, .logged = QStringLiteral("Invalid new notification payload received: {topic}")},
        NotificationCase{.name = "newWithAControlCharacter", .message = added("unit", "n3\n"), .shown = asLoaded,
                         .publishes = 0, .logged = QStringLiteral("{component} >> Dropped an unusable id")},
        NotificationCase{.name = "newWithAnOverlongId", .message = added("unit", QByteArray(257, 'x')),
                         .shown = asLoaded, .publishes = 0,
                         .logged = QStringLiteral("{component} >> Dropped an unusable id")}),
    [](const auto &info) { return std::string(info.param.name); });

// The id has 4 + 252 = 256 characters, the longest accepted; the table above refuses 257. Its
// slash must be sent as %2F, or the server would see another path level, and the space as %20.
TEST_F(LocationNotificationsTest, AnIdOfTheLongestUsableLengthIsFetchedWithItsPathEncoded)
{
    const QString id = QStringLiteral("a/b ") + QString(252, QLatin1Char('y'));
    ASSERT_EQ(id.size(), 256);
    ASSERT_TRUE(publish(added("unit", id.toUtf8()).topic, id.toUtf8()));
    ASSERT_TRUE(waitFor([&] { return fetched.size() == 1; }));
    // The back end decodes the path before recording it, so this shows the id intact, and the raw
    // path below shows how it was sent.
    EXPECT_EQ(fetched.front(), id);
    const auto requests = backend.requests();
    const auto it = std::find_if(requests.begin(), requests.end(),
                                 [](const FakeRequest &r) { return r.method == "GET" && r.path.startsWith("/notifications/a"); });
    ASSERT_NE(it, requests.end());
    EXPECT_TRUE(it->path.startsWith("/notifications/a%2Fb%20")) << it->path.toStdString();
}

TEST_F(LocationNotificationsTest, AnAddedLocationAlreadyCountedPublishesAndLoadsNothingAndALoadOfOneNamesIt)
{
    const int loads = int(asked.size());
    repo->addLocations({"unit"});
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(published, 0);
    EXPECT_EQ(int(asked.size()), loads);
    // The add counts although it neither loads nor publishes, so the unit now needs two removals.
    EXPECT_EQ(repo->referenceCountOf("unit"), 2);

    listed["ward"] = {listItem("w1", "ward")};
    repo->addLocations({"ward"});
    ASSERT_TRUE(waitFor([&] { return published == 1; }));
    EXPECT_EQ(changed(), QStringLiteral("ward"));
    // Only the new location is asked for; the lists of the other two stay as they are.
    EXPECT_EQ(asked.last(), QStringList({"ward"}));
    EXPECT_EQ(shown(), QStringList({"unit: n1 n2", "room: n2 s1", "ward: w1"}));

    // The refresh reloads all of them, published without one location.
    listed["unit"] = {listItem("n9", "unit")};
    EXPECT_EQ(testsupport::awaitTask(repo->refresh()), std::optional<bool>(true));
    // All counted locations in one request, in the order they were first added.
    EXPECT_EQ(asked.last(), QStringList({"unit", "room", "ward"}));
    EXPECT_EQ(shown(), QStringList({"unit: n9", "room: n2 s1", "ward: w1"}));
    EXPECT_EQ(changed(), std::nullopt);
}

// The answer carries a list for "elsewhere" that was not asked for. Only counted locations are
// taken over, so it leaves no trace in the value.
TEST_F(LocationNotificationsTest, AnAnswerNamingALocationNotCountedAddsNothing)
{
    extraListed["elsewhere"] = listItem("e1", "elsewhere");
    EXPECT_EQ(testsupport::awaitTask(repo->refresh()), std::optional<bool>(true));
    EXPECT_EQ(shown(), asLoaded);
}

struct LoadFailureCase
{
    const char *name;
    FakeAnswer answer;
    // The code the error state carries. An answer without a body keeps its own success code, here
    // 204, and a connection that drops without an answer gives 499.
    int statusCode;
};

void PrintTo(const LoadFailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class LocationLoadFailureTest : public LocationNotificationsTest, public ::testing::WithParamInterface<LoadFailureCase>
{
};

// The locations were loaded before, so the failure has to replace data that was already there:
// after it the state has an error and no data.
TEST_P(LocationLoadFailureTest, AFailedLoadIsAnErrorForEveryLocationUntilTheNextLoad)
{
    // Takes the place of the handler from SetUp, so the lists and `failing` play no part in this
    // load.
    backend.on("POST", notificationsPath, GetParam().answer);
    EXPECT_EQ(testsupport::awaitTask(repo->refresh()), std::optional<bool>(false));
    const auto &state = repo->notificationsState.value();
    EXPECT_FALSE(state.hasData());
    ASSERT_TRUE(state.hasError());
    EXPECT_EQ(state.statusCode(), GetParam().statusCode);
}

INSTANTIATE_TEST_SUITE_P(Answers, LocationLoadFailureTest,
                         ::testing::Values(LoadFailureCase{"serverError", FakeAnswer::text("down", 500), 500},
                                           LoadFailureCase{"okWithoutABody", FakeAnswer::statusOnly(204), 204},
                                           LoadFailureCase{"noAnswer", FakeAnswer::dropConnection(), 499}),
                         [](const auto &info) { return std::string(info.param.name); });

// The reload is newer than the message, so its list is the one that holds. As it does not name n3,
// storing the late fetch would bring back something the server no longer lists.
TEST_F(LocationNotificationsTest, AFetchThatEndsAfterALoadOfItsLocationStartedChangesNothing)
{
    // The fetch answers late; a reload of the room starts and ends meanwhile.
    backend.setFallback([this](const FakeRequest &) {
        fetched << "n3";
        return FakeAnswer::json(QByteArray::fromStdString(listItem("n3", "room").dump())).after(300);
    });
    ASSERT_TRUE(publish(added("room", "n3").topic, "n3"));
    ASSERT_TRUE(waitFor([&] { return fetched.size() == 1; }));
    EXPECT_EQ(testsupport::awaitTask(repo->refresh()), std::optional<bool>(true));
    // The fetch answers after 300 ms, so 450 ms are enough for it to arrive and be dropped.
    QTest::qWait(450);
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(shown(), asLoaded);
}

// The accept concerns a notification that is not listed yet. The repository has to keep it until
// the fetch ends and apply it then, or n3 would appear as pending with nothing left to correct it.
TEST_F(LocationNotificationsTest, AStateChangeDuringItsFetchOutranksTheFetchedAnswer)
{
    // The fetch's answer was made before the accept below and comes after it.
    backend.setFallback([this](const FakeRequest &) {
        fetched << "n3";
        return FakeAnswer::json(QByteArray::fromStdString(single.value("n3").dump())).after(1500);
    });
    ASSERT_TRUE(publish(added("room", "n3").topic, "n3"));
    ASSERT_TRUE(waitFor([&] { return fetched.size() == 1; }));
    ASSERT_TRUE(publish(update("room", "n3", S::accepted).topic, update("room", "n3", S::accepted).payload));
    // The same topic in order: this one shown means the accept was handled.
    ASSERT_TRUE(publish(update("room", "s1", S::undeliverable).topic, update("room", "s1", S::undeliverable).payload));
    ASSERT_TRUE(waitFor([&] { return shown().value(1).contains(QStringLiteral("s1:undeliverable")); }));
    // If n3 were here already, the accept would have met a stored item and the test would not show
    // what it is meant to.
    ASSERT_FALSE(shown().join(' ').contains(QStringLiteral("n3"))) << "the fetch answered before the accept";
    ASSERT_TRUE(waitFor([&] { return shown().join(' ').contains(QStringLiteral("n3")); }));
    // The kept state reaches every location where the fetched item is stored: n3 belongs to the
    // room, and the unit contains that room.
    EXPECT_EQ(shown(), QStringList({"unit: n1 n2 n3:accepted", "room: n2 s1:undeliverable n3:accepted"}));

    // Remembered for that fetch only: the next one is stored as the server says.
    backend.setFallback([this](const FakeRequest &) {
        fetched << "n3";
        return FakeAnswer::json(QByteArray::fromStdString(single.value("n3").dump()));
    });
    ASSERT_TRUE(publish(added("room", "n3").topic, "n3"));
    // n3 is already listed as accepted, so the wait is for that mark to go when the second fetch
    // replaces the item.
    ASSERT_TRUE(waitFor([&] { return !shown().join(' ').contains(QStringLiteral("n3:accepted")); }));
    EXPECT_EQ(shown(), QStringList({"unit: n1 n2 n3", "room: n2 s1:undeliverable n3"}));
}

// Three kinds of change meet one running load: a removal, a new state and an added item. Its
// answer still lists n1, has s1 as pending and lacks n3, and must undo none of them.
TEST_F(LocationNotificationsTest, ChangesDuringALoadOutrankItsOlderAnswer)
{
    // The server's answer was made before the changes below.
    delays = {400};
    auto refreshing = repo->refresh();
    // SetUp's load was the first request, so the second is this refresh. Once it has arrived its
    // answer is fixed, and the messages below count as newer.
    ASSERT_TRUE(waitFor([&] { return asked.size() == 2; }));
    ASSERT_TRUE(publish(update("unit", "n1", S::ended).topic, update("unit", "n1", S::ended).payload));
    ASSERT_TRUE(publish(update("room", "s1", S::accepted).topic, update("room", "s1", S::accepted).payload));
    ASSERT_TRUE(publish(added("room", "n3").topic, "n3"));
    // Reached while the load waits its 400 ms: the fetch of n3 does not go through answerWith()
    // and so is not delayed.
    ASSERT_TRUE(waitFor([&] { return shown() == QStringList({"unit: n2 n3", "room: n2 s1:accepted n3"}); }))
        << shown().join(" | ").toStdString();
    EXPECT_EQ(testsupport::awaitTask(std::move(refreshing)), std::optional<bool>(true));
    // Neither the ended one back, nor the new one or the state lost.
    EXPECT_EQ(shown(), QStringList({"unit: n2 n3", "room: n2 s1:accepted n3"}));

    // No load under way: the next answer is the server's as it is.
    EXPECT_EQ(testsupport::awaitTask(repo->refresh()), std::optional<bool>(true));
    // The lists at the back end were never changed, so n1 is back, s1 is pending again and n3 is
    // gone.
    EXPECT_EQ(shown(), asLoaded);
}

// The repository is not told which rooms a facility has. It learns it from the load: s1 lies in
// the room and the facility lists it, so what is new in the room belongs to the facility too. The
// unit gets it in the same way through n2.
TEST_F(LocationNotificationsTest, AFacilityHearsOfItsRoomsThroughWhatItsLoadListed)
{
    listed["facility"] = {listItem("f1", "facility"), listItem("s1", "room")};
    repo->addLocations({"facility"});
    ASSERT_TRUE(waitFor([&] { return shown().value(2) == QStringLiteral("facility: f1 s1"); }));
    QStringList changedAt;
    repo->notificationsState.addListener([&] { changedAt << changed().value_or(QStringLiteral("-")); });

    // Told on the room's topic only: the facility listed a room notification.
    ASSERT_TRUE(publish(added("room", "n3").topic, "n3"));
    ASSERT_TRUE(waitFor([&] { return changedAt.size() == 3; })) << changedAt.join(' ').toStdString();
    EXPECT_EQ(shown(), QStringList({"unit: n1 n2 n3", "room: n2 s1 n3", "facility: f1 s1 n3"}));
    // The number of entries and the set together prove that each location was published once; the
    // order among them is left open.
    EXPECT_EQ(QSet<QString>(changedAt.begin(), changedAt.end()), QSet<QString>({"unit", "room", "facility"}));
    EXPECT_EQ(fetched, QStringList({"n3"}));

    changedAt.clear();
    ASSERT_TRUE(publish(update("room", "s1", S::expired).topic, update("room", "s1", S::expired).payload));
    // Only two this time, as the unit does not list s1.
    ASSERT_TRUE(waitFor([&] { return changedAt.size() == 2; }));
    EXPECT_EQ(shown(), QStringList({"unit: n1 n2 n3", "room: n2 n3", "facility: f1 n3"}));
    EXPECT_EQ(QSet<QString>(changedAt.begin(), changedAt.end()), QSet<QString>({"room", "facility"}));
}

// A failed load first puts the whole state into error. The next successful load brings the data
// back, and the failure then remains as an error of the ward alone, so that its screen does not
// show an empty list as if it were loaded.
TEST_F(LocationNotificationsTest, AFailedLoadKeepsItsLocationsErrorUntilItsOwnLoadAndAddingItAgainReloadsIt)
{
    failing = {"ward"};
    listed["ward"] = {listItem("w1", "ward")};
    repo->addLocations({"ward"});
    ASSERT_TRUE(waitFor([&] { return repo->notificationsState.value().hasError(); }));

    // Another location's load publishes data: the ward is not shown as loaded.
    listed["icu"] = {listItem("i1", "icu")};
    repo->addLocations({"icu"});
    ASSERT_TRUE(waitFor([&] { return repo->notificationsState.value().hasData(); }));
    const MultiLocationNotificationData &data = *repo->notificationsState.value().data();
    EXPECT_TRUE(data.isLoaded("icu"));
    // The unit was not loaded again; its list outlived the error state.
    EXPECT_TRUE(data.isLoaded("unit"));
    EXPECT_FALSE(data.isLoaded("ward"));
    ASSERT_NE(data.loadErrorOf("ward"), nullptr);
    EXPECT_EQ(data.loadErrorOf("ward")->statusCode, 500);
    EXPECT_FALSE(repo->hasAnswered("ward"));
    EXPECT_TRUE(repo->hasAnswered("icu"));

    // A second screen of it asks again; its own success clears the error.
    failing.clear();
    const int loads = int(asked.size());
    repo->addLocations({"ward"});
    ASSERT_TRUE(waitFor([&] { return repo->notificationsState.value().data()->isLoaded("ward"); }));
    EXPECT_EQ(asked.size(), loads + 1);
    EXPECT_EQ(asked.last(), QStringList({"ward"}));
    EXPECT_EQ(repo->notificationsState.value().data()->loadErrorOf("ward"), nullptr);
    // The add whose load failed had counted as well.
    EXPECT_EQ(repo->referenceCountOf("ward"), 2);
    EXPECT_TRUE(shown().contains(QStringLiteral("ward: w1")));
    // Loaded now: a third screen loads nothing.
    repo->addLocations({"ward"});
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(asked.size(), loads + 1);
}

// A location's update topic is needed for two reasons: because a screen counts the location, or
// because some counted location lists a notification that lies there. It may be dropped only when
// both are gone, whereas the topic for new notifications depends on the count alone.
TEST_F(LocationNotificationsTest, ALocationListingAnotherLocationsNotificationFollowsThatLocationsUpdatesWhileListed)
{
    const QString roomUpdates = update("room", "n2", S::ended).topic;
    const QString roomNew = added("room", "").topic;
    ASSERT_TRUE(waitFor([&] { return broker.subscriptionCount(roomUpdates) == 1; }));

    // The room's screen closes; the unit still lists n2, which is in the room.
    repo->removeLocations({"room"});
    // Asked to drop after the update topic, on the same connection.
    ASSERT_TRUE(waitFor([&] { return broker.unsubscribeCount(roomNew) == 1; }));
    // The unit lists n2, whose currentLocId is the room, so the update topic stays without even a
    // drop and a new subscribe.
    EXPECT_EQ(broker.unsubscribeCount(roomUpdates), 0);
    EXPECT_EQ(broker.subscriptionCount(roomUpdates), 1);

    // Told on the room's topic only.
    ASSERT_TRUE(publish(roomUpdates, update("room", "n2", S::accepted).payload));
    ASSERT_TRUE(waitFor([&] { return shown() == QStringList({"unit: n1 n2:accepted"}); }))
        << shown().join(" | ").toStdString();
    ASSERT_TRUE(publish(roomUpdates, update("room", "n2", S::ended).payload));
    ASSERT_TRUE(waitFor([&] { return shown() == QStringList({"unit: n1"}); })) << shown().join(" | ").toStdString();
    // Nothing listed needs the room any more.
    EXPECT_TRUE(waitFor([&] { return broker.unsubscribeCount(roomUpdates) == 1; }));

    // A new one in a room no screen shows: followed while the unit lists it,
    // kept across a reload that lists it again, let go at the last release.
    const QString otherUpdates = update("other-room", "n4", S::ended).topic;
    // The fetched n4 lies in other-room, which nobody counts, so storing it at the unit makes the
    // repository subscribe that room's updates.
    ASSERT_TRUE(publish(added("unit", "n4").topic, "n4"));
    ASSERT_TRUE(waitFor([&] { return shown() == QStringList({"unit: n1 n4"}); })) << shown().join(" | ").toStdString();
    ASSERT_TRUE(waitFor([&] { return broker.subscriptionCount(otherUpdates) == 1; }));
    listed["unit"] = {listItem("n1", "unit"), listItem("n4", "unit", QStringLiteral("other-room"))};
    EXPECT_EQ(testsupport::awaitTask(repo->refresh()), std::optional<bool>(true));
    EXPECT_EQ(shown(), QStringList({"unit: n1 n4"}));
    repo->release();
    // Keeps TearDown from releasing a second time.
    repo.reset();
    EXPECT_TRUE(waitFor([&] { return broker.unsubscribeCount(otherUpdates) == 1; }));
    // In order at the broker: a drop and a new subscribe during the reload
    // would have come before the release's drop.
    EXPECT_EQ(broker.subscriptionCount(otherUpdates), 1);
    EXPECT_EQ(broker.unsubscribeCount(roomUpdates), 1);
}

// --- Patient assignments -----------------------------------------------------------

class PatientAssignmentsTest : public LocationSessionTest
{
protected:
    // room-2 has no patient, so the back end names it in emptyLocations and it shows as "-", a
    // loaded location without a patient.
    void SetUp() override
    {
        LocationSessionTest::SetUp();
        patients["room-1"] = "p1";
        repo = MultipleLocationPatientAssignmentRepo::acquire();
        repo->addLocations({"room-1", "room-2"});
        ASSERT_TRUE(waitFor([&] { return shown() == QStringList({"room-1: p1", "room-2: -"}); }))
            << shown().join(" | ").toStdString();
        // Dropped here, so that the tests list only the loads they cause themselves.
        asked.clear();
        repo->assignmentsState.addListener([this] { ++published; });
    }
    void TearDown() override
    {
        if (repo)
            repo->release();
    }

    // One "location: patient id" per location in the order of adding, with "-" for one known to be
    // empty. Without data the list is empty, so an error state cannot be taken for empty rooms.
    QStringList shown() const
    {
        QStringList out;
        const auto &s = repo->assignmentsState.value();
        if (!s.hasData())
            return out;
        const auto &byLocation = s.data()->assignmentsByLocation;
        for (auto it = byLocation.begin(); it != byLocation.end(); ++it)
            out << it.key() + QStringLiteral(": ") + (*it ? QString::fromStdString((*it)->patientId) : QStringLiteral("-"));
        return out;
    }
    std::optional<QString> changed() const { return repo->assignmentsState.value().data()->changedLocationId; }

    std::shared_ptr<MultipleLocationPatientAssignmentRepo> repo;
    int published = 0;
};

struct PatientCase
{
    const char *name;
    QString location;
    QByteArray payload;
    // What the server answers from then on.
    QHash<QString, QString> server;
    QStringList shown;
    // The exact load requests the message may cause, in order. Empty means that it must be handled
    // without asking the server.
    QList<QStringList> loads = {};
    bool publishes = true;
    QString logged = {};
};

void PrintTo(const PatientCase &c, std::ostream *os)
{
    *os << c.name;
}

class PatientMessageTest : public PatientAssignmentsTest, public ::testing::WithParamInterface<PatientCase>
{
};

TEST_P(PatientMessageTest, AMessageOnAPatientTopicChangesThePublishedAssignments)
{
    const PatientCase &c = GetParam();
    // Set before the message goes out, because a load can follow it at once.
    patients = c.server;
    ASSERT_TRUE(publish(QStringLiteral("api/locations/%1/patient").arg(c.location), c.payload));
    if (c.publishes) {
        ASSERT_TRUE(waitFor([&] { return published == 1; }));
        EXPECT_EQ(changed(), c.location);
    } else {
        // A discharge of the other room ends the wait.
        ASSERT_TRUE(publish(QStringLiteral("api/locations/room-2/patient"), patientPayload("p0", 1)));
        // room-2 is already empty in these cases. Its discharge still publishes but leaves the
        // assignments as they were, so `shown` needs no adjustment, and it sends no load that
        // would appear in `asked`.
        ASSERT_TRUE(waitFor([&] { return published == 1; }));
        EXPECT_EQ(changed(), QStringLiteral("room-2"));
    }
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(shown(), c.shown);
    EXPECT_EQ(asked, c.loads);
    if (!c.logged.isEmpty()) {
        EXPECT_TRUE(logged(c.logged)) << c.logged.toStdString();
    }
}

// The payload's patient is not what gets shown: in updateLoadsThatLocationOnly it names p1 while
// the server answers p7, and p7 is expected. For the discharge the server still has p1, so a load
// made by mistake would show up as "room-1: p1".
INSTANTIATE_TEST_SUITE_P(
    Messages, PatientMessageTest,
    ::testing::Values(
        PatientCase{.name = "assignLoadsThatLocationOnly", .location = "room-2", .payload = patientPayload("p2", 0),
                    .server = {{"room-1", "p1"}, {"room-2", "p2"}}, .shown = {"room-1: p1", "room-2: p2"},
                    .loads = {{"room-2"}}},
        PatientCase{.name = "updateLoadsThatLocationOnly", .location = "room-1", .payload = patientPayload("p1", 2),
                    .server = {{"room-1", "p7"}}, .shown = {"room-1: p7", "room-2: -"}, .loads = {{"room-1"}}},
        PatientCase{.name = "dischargePublishesWithoutARequest", .location = "room-1",
                    .payload = patientPayload("p1", 1), .server = {{"room-1", "p1"}},
                    .shown = {"room-1: -", "room-2: -"}},
        PatientCase{.name = "unknownType", .location = "room-1", .payload = patientPayload("p1", 9),
                    .server = {{"room-1", "p1"}}, .shown = {"room-1: p1", "room-2: -"}, .publishes = false,
                    .logged = QStringLiteral("Unknown LocationPatientUpdateType received: {updateData.assignType}")},
        PatientCase{.name = "notJson", .location = "room-1", .payload = "{patientId", .server = {{"room-1", "p1"}},
                    .shown = {"room-1: p1", "room-2: -"}, .publishes = false,
                    .logged = QStringLiteral("Failed to read the patient update of topic: {topic}")},
        PatientCase{.name = "notARecord", .location = "room-1", .payload = "[1]", .server = {{"room-1", "p1"}},
                    .shown = {"room-1: p1", "room-2: -"}, .publishes = false,
                    .logged = QStringLiteral("Failed to read the patient update of topic: {topic}")}),
    [](const auto &info) { return std::string(info.param.name); });

// Calls the handler directly, to give it inputs the broker would not deliver here: a payload that
// is absent rather than empty, a location without a subscription, and a topic with no location in
// it.
TEST_F(PatientAssignmentsTest, MessagesWithoutAPayloadOrForALocationNotFollowedChangeNothing)
{
    repo->handlePatientUpdate({.topic = "api/locations/room-1/patient", .payload = std::nullopt});
    EXPECT_TRUE(logged("Received unexpected null payload for topic: {topic}"));
    repo->handlePatientUpdate({.topic = "api/locations/room-9/patient", .payload = QString(patientPayload("p", 1))});
    repo->handlePatientUpdate({.topic = "api", .payload = QString(patientPayload("p", 1))});
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(published, 0);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(PatientAssignmentsTest, ALocationInNeitherListKeepsItsValueAndOthersNamedAddNothing)
{
    unanswered = {"room-1"};
    patients = {{"room-9", "p9"}};
    EXPECT_EQ(testsupport::awaitTask(repo->reloadData("room-1")), std::optional<bool>(true));
    // Being in neither list is not the same as being empty: p1 stays. The load still succeeds and
    // publishes, naming room-1 as changed.
    EXPECT_EQ(shown(), QStringList({"room-1: p1", "room-2: -"}));
    EXPECT_EQ(changed(), QStringLiteral("room-1"));
    // Not followed: nothing to reload.
    EXPECT_EQ(testsupport::awaitTask(repo->reloadData("room-9")), std::optional<bool>(false));
    EXPECT_EQ(asked, QList<QStringList>({{"room-1"}}));
}

// The update starts a load whose answer, fixed when the request arrived, still has p1 in the room.
// The discharge comes during its delay and is newer, so the late answer must be dropped.
TEST_F(PatientAssignmentsTest, ADischargeDuringALoadOfItsLocationIsNotUndoneByThatLoad)
{
    delays = {300};
    ASSERT_TRUE(publish(QStringLiteral("api/locations/room-1/patient"), patientPayload("p1", 2)));
    ASSERT_TRUE(waitFor([&] { return asked.size() == 1; }));
    ASSERT_TRUE(publish(QStringLiteral("api/locations/room-1/patient"), patientPayload("p1", 1)));
    ASSERT_TRUE(waitFor([&] { return published == 1; }));
    EXPECT_EQ(shown(), QStringList({"room-1: -", "room-2: -"}));
    QTest::qWait(450);
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    // The late answer does not even publish an unchanged value.
    EXPECT_EQ(published, 1);
    EXPECT_EQ(shown(), QStringList({"room-1: -", "room-2: -"}));
}

TEST_F(PatientAssignmentsTest, AFailedLoadKeepsItsLocationsErrorUntilItsOwnLoad)
{
    EXPECT_TRUE(repo->assignmentsState.value().data()->isLoaded("room-1"));
    failing = {"room-3"};
    patients["room-3"] = "p3";
    repo->addLocations({"room-3"});
    ASSERT_TRUE(waitFor([&] { return repo->assignmentsState.value().hasError(); }));
    // room-4 loads without a patient. Its success gives the state data again while room-3 keeps
    // its own error.
    repo->addLocations({"room-4"});
    ASSERT_TRUE(waitFor([&] { return repo->assignmentsState.value().hasData(); }));
    EXPECT_FALSE(repo->assignmentsState.value().data()->isLoaded("room-3"));
    ASSERT_NE(repo->assignmentsState.value().data()->loadErrorOf("room-3"), nullptr);
    EXPECT_TRUE(repo->assignmentsState.value().data()->isLoaded("room-4"));

    failing.clear();
    repo->addLocations({"room-3"});
    ASSERT_TRUE(waitFor([&] { return repo->assignmentsState.value().data()->isLoaded("room-3"); }));
    EXPECT_EQ(asked.last(), QStringList({"room-3"}));
    // The order is that of adding, not of loading: room-3 stands before room-4 although its data
    // came later.
    EXPECT_EQ(shown(), QStringList({"room-1: p1", "room-2: -", "room-3: p3", "room-4: -"}));
}

// Only room-2 is asked for, yet the state as a whole becomes an error. An empty 200 is a failure
// too, as there is no answer to read, and the state keeps the code that was received.
TEST_F(PatientAssignmentsTest, AFailedLoadIsAnErrorForEveryLocation)
{
    backend.on("POST", patientsPath, FakeAnswer::statusOnly(200));
    EXPECT_EQ(testsupport::awaitTask(repo->reloadData("room-2")), std::optional<bool>(false));
    ASSERT_TRUE(repo->assignmentsState.value().hasError());
    EXPECT_EQ(repo->assignmentsState.value().statusCode(), 200);
    backend.on("POST", patientsPath, FakeAnswer::text("down", 503));
    EXPECT_EQ(testsupport::awaitTask(repo->reloadData("room-2")), std::optional<bool>(false));
    EXPECT_EQ(repo->assignmentsState.value().statusCode(), 503);
}

} // namespace

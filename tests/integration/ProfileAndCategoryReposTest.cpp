/*
 * Drives the configuration repositories against a fake HTTP back end, and in the session tests a
 * real broker too, judging them by the requests they send and the states they publish. Answers are
 * registered first, a repository is acquired and its first load awaited, then the answers are
 * replaced before the action under test. The fixtures form a chain: the base starts the program
 * signed out, and derived ones use its virtual methods to store a session, name a broker or start
 * as the background instance. Repositories are shared through ResourceMgr, whose counts show how
 * many holders each one has.
 */
#include "api/ConnectionInfo.h"
#include "core/ResourceMgr.h"
#include "pipeline/NotificationServiceMgr.h"
#include "repositories/AllCustomCategoriesRepo.h"
#include "repositories/AllNotificationCategoriesRepo.h"
#include "repositories/AllNotificationProfilesRepo.h"
#include "repositories/NotificationProfileSettingsRepo.h"
#include "support/AllServicesAt.h"
#include "support/AwaitTask.h"
#include "support/HeldRepo.h"
#include "support/AppTestEnvironment.h"
#include "support/BrokerLauncher.h"
#include "support/ConfigurationAnswers.h"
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

// These paths serve both to register answers and to count requests, so a count speaks of the same
// path as the answer.
const QByteArray versionPath = "/categories/version";
const QByteArray customPath = "/categories/custom";
const QByteArray treePath = "/categories";
const QByteArray profilesPath = "/config/profiles";
const QString me = QStringLiteral("admin.one");

// The order of the keys is part of what the tests compare. "c-3" is expected before "c-1" further
// down, which a map sorted by key would not give.
QStringList idsOf(const AllCustomCategoriesRepo::CategoryMap &map)
{
    return map.keys();
}

// The program started signed out, with every service at the fake back end
// and no broker: repositories load over REST only.
class ConfigurationReposTest : public ::testing::Test
{
protected:
    // The order matters: the back end must listen before serverInfo() reads its base URL, and the
    // answers must be in place before the start, because a signed-in main instance takes hold of
    // the custom categories on its own.
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen());
        answerVersion("1");
        answerCustom({testsupport::customCategory("c-1"), testsupport::customCategory("c-2", "Wandering", "14")});
        ASSERT_TRUE(env.rememberServer(serverInfo()));
        // Runs after the server is remembered and before the program starts, so that a session
        // stored here is found by the start.
        prepareStart();
        ASSERT_TRUE(env.start(isMainInstance()).ok());
    }

    virtual void prepareStart() {}
    virtual bool isMainInstance() const { return true; }
    // Nothing is expected to listen on port 1 of the local host, so the connection to the broker
    // fails while REST works.
    virtual QString mqttUrl() const { return QStringLiteral("tcp://127.0.0.1:1"); }
    // SetUp() calls this before the start, so an override of mqttUrl() must be able to give its
    // final address by then.
    ConnectionInfo serverInfo() const
    {
        return testsupport::allServicesAt(backend.baseUrl(), QStringLiteral("127.0.0.1"), mqttUrl());
    }

    // Registering again replaces the answer for later requests. The tests rely on this to change
    // what the server says between two loads.
    void answerVersion(const QByteArray &version, int delayMs = 0)
    {
        backend.on("GET", versionPath, FakeAnswer::text(version).after(delayMs));
    }
    void answerCustom(const QList<ordered_json> &categories, int delayMs = 0)
    {
        backend.on("GET", customPath, FakeAnswer::json(testsupport::customCategoriesAnswer(categories)).after(delayMs));
    }
    // Counts from the start of the fixture, or from the last backend.clearRequests(). The load of
    // the first acquire is therefore included, and a count of 2 often means one reload.
    int requests(const QByteArray &method, const QByteArray &path) const { return backend.count(method, path); }

    // Declared before env and so destroyed after it: the back end still exists while the program's
    // environment is taken down.
    testsupport::FakeBackend backend;
    testsupport::AppTestEnvironment env;
};

TEST_F(ConfigurationReposTest, EachRepositoryLoadsItsDataAndIsSharedUnderItsKey)
{
    backend.on("GET", treePath, FakeAnswer::json(testsupport::categoryTreeAnswer({"10", "14"})));
    backend.on("GET", profilesPath, FakeAnswer::json(testsupport::profilesAnswer({"p1", "p2"})));
    backend.on("GET", "/config/profiles/p1", FakeAnswer::json(testsupport::profileSettingsAnswer("p1", {"Nurse"})));
    backend.on("GET", "/config/profiles/p2", FakeAnswer::json(testsupport::profileSettingsAnswer("p2", {"Physician"})));

    // The answers above are registered before this line because acquiring a repository starts its
    // load.
    HeldRepo tree(AllNotificationCategoriesRepo::acquire());
    HeldRepo custom(AllCustomCategoriesRepo::acquire());
    HeldRepo profiles(AllNotificationProfilesRepo::acquire());
    HeldRepo p1(NotificationProfileSettingsRepo::acquire("p1"));
    HeldRepo p2(NotificationProfileSettingsRepo::acquire("p2"));
    HeldRepo p1Again(NotificationProfileSettingsRepo::acquire("p1"));
    // Checked before the first wait: a fresh repository shows a loading state, and settings() is
    // empty until there is data.
    EXPECT_TRUE(tree->categoriesState.value().isLoading());
    EXPECT_TRUE(custom->customCategoriesState.value().isLoading());
    EXPECT_TRUE(profiles->profilesState.value().isLoading());
    EXPECT_FALSE(p1->settings());

    ASSERT_TRUE(waitFor([&] {
        return tree->categoriesState.value().hasData() && custom->customCategoriesState.value().hasData()
               && profiles->profilesState.value().hasData() && p1->settings() && p2->settings();
    }));
    EXPECT_EQ(tree->categoriesState.value().data()->value.id, "0");
    EXPECT_NE(tree->categoriesState.value().data()->children.find("14"), nullptr);
    EXPECT_EQ(idsOf(*custom->customCategoriesState.value().data()), QStringList({"c-1", "c-2"}));
    EXPECT_EQ(custom->getCustomCategory("c-2")->name, "Wandering");
    // "14" is a category of the tree answer but not an entry of the custom list, so the lookup
    // finds nothing instead of falling back on the tree.
    EXPECT_EQ(custom->getCustomCategory("14"), std::nullopt);
    EXPECT_EQ(custom->loadedVersion(), QStringLiteral("1"));
    ASSERT_EQ(profiles->profilesState.value().data()->size(), 2u);
    EXPECT_EQ(profiles->profilesState.value().data()->at(1).id, "p2");
    EXPECT_EQ(p1->settings()->abstractRoles, std::vector<std::string>({"Nurse"}));
    EXPECT_EQ(p2->settings()->abstractRoles, std::vector<std::string>({"Physician"}));

    // One instance per profile id, with one load.
    EXPECT_EQ(&*p1Again, &*p1);
    // The profile id is part of the key, so p1 and p2 are separate objects. The key of p1 counts
    // two holders, p1 and p1Again, yet its settings were requested once.
    EXPECT_NE(&*p2, &*p1);
    EXPECT_EQ(ResourceMgr::instance().countOf(QStringLiteral("NotificationProfileSettingsRepo p1")), 2);
    EXPECT_EQ(requests("GET", "/config/profiles/p1"), 1);
    for (const QString &key : {QStringLiteral("AllNotificationCategoriesRepo"), QStringLiteral("AllCustomCategoriesRepo"),
                              QStringLiteral("AllNotificationProfilesRepo"),
                              QStringLiteral("NotificationProfileSettingsRepo p2")})
        EXPECT_EQ(ResourceMgr::instance().countOf(key), 1) << key.toStdString();
}

// --- Custom categories: the version comparison -----------------------------

struct VersionCase
{
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits or underscores.
    const char *name;
    // The second load, after a first one that loaded version "1".
    FakeAnswer version;
    // Also given in cases that must not fetch it, so that a needless fetch would show in the
    // published state as well as in the count.
    FakeAnswer categories;
    int categoryRequests; // by the second load
    // What the second load leaves in the state: the first value untouched, the new categories, or
    // an error without data.
    enum Published { nothing, data, error } published;
    bool ok;
    // Is 0 when the load succeeds without fetching categories. Otherwise it is the status of the
    // request that decided the outcome.
    int statusCode;
    // Moves on only when the categories of that version were loaded; a failed load leaves "1".
    QString versionAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const VersionCase &c, std::ostream *os)
{
    *os << c.name;
}

class CustomCategoriesVersionTest : public ConfigurationReposTest, public ::testing::WithParamInterface<VersionCase>
{
};

TEST_P(CustomCategoriesVersionTest, AReloadFetchesTheCategoriesOnlyForANewVersion)
{
    const VersionCase &c = GetParam();
    HeldRepo repo(AllCustomCategoriesRepo::acquire());
    ASSERT_TRUE(waitFor([&] { return repo->customCategoriesState.value().hasData(); }));
    // A copy, since the repository's state changes under the reload and the old value is needed
    // for the comparison below.
    const DataState<AllCustomCategoriesRepo::CategoryMap> first = repo->customCategoriesState.value();
    // Drops the requests of the first load, so the counts below belong to the second load alone.
    backend.clearRequests();
    backend.on("GET", versionPath, c.version);
    backend.on("GET", customPath, c.categories);

    const NetworkResponse<void> result = resultOf(repo->refresh());
    // The version is asked for in every case, including those where the categories are then left
    // alone.
    EXPECT_EQ(requests("GET", versionPath), 1);
    EXPECT_EQ(requests("GET", customPath), c.categoryRequests);
    EXPECT_EQ(result.success, c.ok);
    EXPECT_EQ(result.statusCode, c.statusCode);
    EXPECT_EQ(repo->loadedVersion(), c.versionAfter);
    const auto &state = repo->customCategoriesState.value();
    switch (c.published) {
    // With version "1" on both sides the reload must leave the state equal to the first one,
    // neither emptied nor stuck in loading.
    case VersionCase::nothing: EXPECT_EQ(state, first); break;
    case VersionCase::data:
        ASSERT_TRUE(state.hasData());
        EXPECT_NE(state, first);
        // The answer lists c-3, c-1 and c-1 again, so two keys remain.
        EXPECT_EQ(idsOf(*state.data()), QStringList({"c-3", "c-1"}));
        EXPECT_EQ(repo->getCustomCategory("c-1")->name, "Renamed");
        break;
    // A failure replaces the data that was held: c-1 came with the first load but can no longer be
    // looked up. This holds whether the version or the categories failed.
    case VersionCase::error:
        EXPECT_FALSE(state.hasData());
        EXPECT_FALSE(state.isLoading());
        EXPECT_TRUE(state.hasError());
        EXPECT_EQ(state.statusCode(), c.statusCode);
        EXPECT_EQ(repo->getCustomCategory("c-1"), std::nullopt);
        break;
    }
}

// Differs from the first load in ids, order and the name of c-1, so new data cannot be mistaken
// for the old.
FakeAnswer newCategories()
{
    // c-1 listed twice: the later entry wins, at the earlier place.
    return FakeAnswer::json(testsupport::customCategoriesAnswer(
        {testsupport::customCategory("c-3"), testsupport::customCategory("c-1"),
         testsupport::customCategory("c-1", "Renamed", "10", 2)}));
}

// An answer without a body means different things in the two steps. A 204 for the version counts
// as an empty version and leads to a fetch, while a 204 for the categories is a failure that
// reports 204 although the HTTP status is a success. When the categories fail after version "2"
// was read, "1" stays the loaded version, because nothing of "2" arrived.
INSTANTIATE_TEST_SUITE_P(
    Cases, CustomCategoriesVersionTest,
    ::testing::Values(
        VersionCase{"sameVersion", FakeAnswer::text("1"), newCategories(), 0, VersionCase::nothing, true, 0, "1"},
        VersionCase{"newVersion", FakeAnswer::text("2"), newCategories(), 1, VersionCase::data, true, 200, "2"},
        VersionCase{"versionRefused", FakeAnswer::text("down", 500), newCategories(), 0, VersionCase::error, false,
                    500, "1"},
        // The empty version: it tells nothing, so the categories are fetched.
        VersionCase{"versionWithoutBody", FakeAnswer::statusOnly(204), newCategories(), 1, VersionCase::data, true,
                    200, ""},
        VersionCase{"emptyVersion", FakeAnswer::text(""), newCategories(), 1, VersionCase::data, true, 200, ""},
        VersionCase{"categoriesRefused", FakeAnswer::text("2"), FakeAnswer::text("down", 503), 1,
                    VersionCase::error, false, 503, "1"},
        VersionCase{"categoriesWithoutBody", FakeAnswer::text("2"), FakeAnswer::statusOnly(204), 1,
                    VersionCase::error, false, 204, "1"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConfigurationReposTest, AfterAFailedLoadTheSameVersionStillFetchesTheCategories)
{
    // Replaces the answer from SetUp() before the repository is acquired, so the very first load
    // reads version "1" and then fails on the categories.
    backend.on("GET", customPath, FakeAnswer::text("down", 500));
    HeldRepo repo(AllCustomCategoriesRepo::acquire());
    ASSERT_TRUE(waitFor([&] { return repo->customCategoriesState.value().hasError(); }));
    // The version was read but is not remembered, because its categories never arrived. Keeping it
    // would make the next reload take them for up to date.
    EXPECT_EQ(repo->loadedVersion(), QString());

    answerCustom({testsupport::customCategory("c-9")});
    // The version is the one of the failed load, but no data is held.
    const NetworkResponse<void> result = resultOf(repo->refresh());
    EXPECT_TRUE(result.success);
    // One request from the failed load and one from the refresh, although the server named version
    // "1" both times.
    EXPECT_EQ(requests("GET", customPath), 2);
    ASSERT_TRUE(repo->customCategoriesState.value().hasData());
    EXPECT_EQ(idsOf(*repo->customCategoriesState.value().data()), QStringList({"c-9"}));
}

// Two loads overlap here, and the one that started first ends last. Its late answer must not
// overwrite the newer data or the newer version.
TEST_F(ConfigurationReposTest, TheLatestStartedLoadOfTheCustomCategoriesWins)
{
    HeldRepo repo(AllCustomCategoriesRepo::acquire());
    ASSERT_TRUE(waitFor([&] { return repo->customCategoriesState.value().hasData(); }));

    // An older load whose categories come late, and a newer one that ends first.
    answerVersion("2");
    answerCustom({testsupport::customCategory("old")}, 300);
    // Kept without waiting, so that the second refresh can start while this one is still under
    // way.
    auto older = repo->refresh();
    // The first load made request 1, so the second one belongs to the older refresh. Once it has
    // reached the back end, that load has read version "2" and is tied to the delayed answer;
    // replacing the answers earlier could hand it the new ones.
    ASSERT_TRUE(waitFor([&] { return requests("GET", customPath) == 2; }));
    answerVersion("3");
    answerCustom({testsupport::customCategory("new")});
    EXPECT_TRUE(resultOf(repo->refresh()).success);
    // The newer load has ended and is in place before the older one is awaited, which makes the
    // overlap certain.
    ASSERT_EQ(idsOf(*repo->customCategoriesState.value().data()), QStringList({"new"}));

    // Waits for the late answer to come in, as the checks below would otherwise pass before it
    // could do harm. Its own result is not judged.
    resultOf(std::move(older));
    EXPECT_EQ(idsOf(*repo->customCategoriesState.value().data()), QStringList({"new"}));
    // Still "3": the older load may not set its version "2" either, or a later comparison would go
    // by the wrong version.
    EXPECT_EQ(repo->loadedVersion(), QStringLiteral("3"));
}

// --- Profiles ---------------------------------------------------------------

TEST_F(ConfigurationReposTest, CreatingAProfileAnswersTheServersTextAndTheListReloadsShowingProgress)
{
    backend.on("GET", profilesPath, FakeAnswer::json(testsupport::profilesAnswer({"p1"})));
    HeldRepo repo(AllNotificationProfilesRepo::acquire());
    ASSERT_TRUE(waitFor([&] { return repo->profilesState.value().hasData(); }));
    QList<bool> loadingSeen;
    // The listener first receives the value already held, so one reload adds up to three entries:
    // the loaded state, the loading state and the new loaded state.
    auto listening = repo->profilesState.stream().listen(
        [&](const DataState<AllNotificationProfilesRepo::Profiles> &s) { loadingSeen << s.isLoading(); });

    // The space in the profile's name has to reach the server percent-encoded as %20.
    backend.on("PUT", "/config/profiles/Night%20shift", FakeAnswer::text("p-new"));
    // Registered before the creation, because the reload it sets off must already find the longer
    // list.
    backend.on("GET", profilesPath, FakeAnswer::json(testsupport::profilesAnswer({"p1", "p-new"})));
    const NetworkResponse<QString> created = resultOf(repo->createNewProfile(QStringLiteral("Night shift")));
    EXPECT_TRUE(created.success);
    // A successful creation reports status 0 and carries the server's text in the body; a refused
    // one reports the HTTP status.
    EXPECT_EQ(created.statusCode, 0);
    EXPECT_EQ(created.body, QStringLiteral("p-new"));
    // The list is waited for separately, as the answer to the creation does not promise that the
    // reload has ended.
    ASSERT_TRUE(waitFor([&] { return loadingSeen.size() == 3; }));
    EXPECT_EQ(repo->profilesState.value().data()->size(), 2u);
    EXPECT_EQ(requests("GET", profilesPath), 2);
    EXPECT_EQ(loadingSeen, QList<bool>({false, true, false}));

    // A refused creation answers the server's status and reloads nothing.
    backend.on("PUT", "/config/profiles/Dup", FakeAnswer::text("exists", 409));
    const NetworkResponse<QString> refused = resultOf(repo->createNewProfile(QStringLiteral("Dup")));
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.statusCode, 409);
    // Gives a wrong reload 200 ms to show up. The result of the wait is ignored because the count
    // on the next line decides.
    waitFor([&] { return requests("GET", profilesPath) > 2; }, 200);
    EXPECT_EQ(requests("GET", profilesPath), 2);
}

// The profile settings of "p1", loaded.
class ProfileSettingsTest : public ConfigurationReposTest
{
protected:
    // The base part must come first, since it starts the program. The settings answer follows
    // before acquire(), which begins the load.
    void SetUp() override
    {
        ConfigurationReposTest::SetUp();
        backend.on("GET", settingsPath, FakeAnswer::json(testsupport::profileSettingsAnswer("p1", {"Nurse"})));
        repo = std::make_unique<HeldRepo<NotificationProfileSettingsRepo>>(NotificationProfileSettingsRepo::acquire("p1"));
        ASSERT_TRUE(waitFor([&] { return (*repo)->settings().has_value(); }));
    }
    // Lets go of the repository while the program and the back end still exist; as fixture members
    // they last until after TearDown().
    void TearDown() override { repo.reset(); }

    // Leaves out the load from SetUp(), so 0 means that the settings were fetched just once.
    int reloads() const { return requests("GET", settingsPath) - 1; }
    // Lets a reload that would have started show up.
    bool noMoreRequests(int count) const
    {
        waitFor([&] { return backend.requests().size() > count; }, 200);
        return backend.requests().size() == count;
    }

    const QByteArray settingsPath = "/config/profiles/p1";
    // A pointer, because the repository can only be acquired once SetUp() has started the program,
    // and TearDown() must be able to release it early.
    std::unique_ptr<HeldRepo<NotificationProfileSettingsRepo>> repo;
};

// Success and reloading are separate expectations: a conflict is reported as a failure and still
// reloads, since the settings held no longer match the server's.
struct WriteCase
{
    const char *name;
    int status;
    bool ok;
    bool reloads;
};

void PrintTo(const WriteCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProfileSettingsWriteTest : public ProfileSettingsTest, public ::testing::WithParamInterface<WriteCase>
{
};

TEST_P(ProfileSettingsWriteTest, AWriteReloadsOnSuccessAndOnAConflictButReportsTheConflict)
{
    const WriteCase &c = GetParam();
    backend.on("PUT", "/config/profiles/p1/escalation/3", FakeAnswer::statusOnly(c.status));
    // From now on the server reports 3 escalation levels where the loaded settings have 2, so the
    // level count tells whether a reload took place.
    backend.on("GET", settingsPath, FakeAnswer::json(testsupport::profileSettingsAnswer("p1", {"Nurse"}, 3)));
    EXPECT_EQ(QCoro::waitFor((*repo)->addEscalation(3)), c.ok);
    if (c.reloads) {
        ASSERT_TRUE(waitFor([&] { return (*repo)->settings()->numberOfEscalationLevels == 3; }));
        EXPECT_EQ(reloads(), 1);
    } else {
        // Counted after the write has ended, so the write itself is included and only a later
        // reload could raise the number.
        const int sent = int(backend.requests().size());
        EXPECT_TRUE(noMoreRequests(sent));
        EXPECT_EQ((*repo)->settings()->numberOfEscalationLevels, 2);
    }
}

// 200 and 409 both end at 3 levels after one reload, but only 200 returns true. With 400 and 500
// the settings keep their 2 levels and no reload follows.
INSTANTIATE_TEST_SUITE_P(Statuses, ProfileSettingsWriteTest,
                         ::testing::Values(WriteCase{"accepted", 200, true, true},
                                           WriteCase{"conflict", 409, false, true},
                                           WriteCase{"refused", 400, false, false},
                                           WriteCase{"serverError", 500, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProfileSettingsTest, AConflictOnANetworkResponseWriteCarriesTheStatusAndShowsTheServersSettings)
{
    backend.on("PATCH", "/config/profiles/p1/assign", FakeAnswer::text("The profile changed", 409));
    // The server's settings now hold two roles, so seeing two shows that they came from the reload
    // and not from the refused write.
    backend.on("GET", settingsPath, FakeAnswer::json(testsupport::profileSettingsAnswer("p1", {"Nurse", "Physician"})));
    const NetworkResponse<void> result =
        resultOf((*repo)->assignRole(QStringLiteral("0"), 1, QStringLiteral("Physician")));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.statusCode, 409);
    ASSERT_TRUE(waitFor([&] { return (*repo)->settings()->abstractRoles.size() == 2; }));
    const FakeRequest sent = backend.requestsTo("PATCH", "/config/profiles/p1/assign").value(0);
    const auto body = nlohmann::ordered_json::parse(sent.body.toStdString());
    // The parsed body is compared as ordered JSON, which takes the order of the keys into account.
    // The level must be sent as a number, not as text.
    EXPECT_EQ(body, ordered_json({{"role", "Physician"}, {"categoryId", "0"}, {"escalationLevel", 1}}));
}

// Unlike the other writes, a new role is added to the settings in memory: one more state is
// published and the settings are not requested again.
TEST_F(ProfileSettingsTest, AddingARolePatchesTheHeldSettingsWithoutAReload)
{
    backend.on("PUT", "/config/profiles/p1/roles/Unit%20Clerk", FakeAnswer::statusOnly(200));
    std::vector<DataState<NotificationProfileSettingsDto>> published;
    auto listening = (*repo)->settingsState.stream().listen(
        [&](const DataState<NotificationProfileSettingsDto> &s) { published.push_back(s); });
    // The first entry is the state held at the time of listening. Waiting for it here means that
    // the second one can only come from the write.
    ASSERT_TRUE(waitFor([&] { return published.size() == 1; }));

    const NetworkResponse<void> added = resultOf((*repo)->addRole(QStringLiteral("Unit Clerk")));
    EXPECT_TRUE(added.success);
    ASSERT_TRUE(waitFor([&] { return published.size() == 2; }));
    EXPECT_EQ(published.back().data()->abstractRoles, std::vector<std::string>({"Nurse", "Unit Clerk"}));
    EXPECT_EQ((*repo)->settings()->abstractRoles, std::vector<std::string>({"Nurse", "Unit Clerk"}));
    EXPECT_EQ(reloads(), 0);

    // A refused role changes nothing.
    backend.on("PUT", "/config/profiles/p1/roles/Nurse", FakeAnswer::text("exists", 409));
    const NetworkResponse<void> refused = resultOf((*repo)->addRole(QStringLiteral("Nurse")));
    EXPECT_EQ(refused.statusCode, 409);
    EXPECT_EQ((*repo)->settings()->abstractRoles.size(), 2u);
    EXPECT_EQ(reloads(), 0);
}

TEST_F(ProfileSettingsTest, AddingARoleWhileTheSettingsFailedToLoadSendsItAndChangesNothing)
{
    backend.on("GET", settingsPath, FakeAnswer::text("down", 500));
    // The failed refresh replaces the settings from SetUp() with an error, so there is nothing
    // left to which a role could be added.
    EXPECT_FALSE(resultOf((*repo)->refresh()));
    ASSERT_TRUE((*repo)->settingsState.value().hasError());
    const auto failed = (*repo)->settingsState.value();

    backend.on("PUT", "/config/profiles/p1/roles/Physician", FakeAnswer::statusOnly(200));
    EXPECT_TRUE(resultOf((*repo)->addRole(QStringLiteral("Physician"))).success);
    EXPECT_EQ(requests("PUT", "/config/profiles/p1/roles/Physician"), 1);
    // The role went to the server, but the error state stays as it was. Settings made up of the
    // new role alone would pass for a complete load.
    EXPECT_EQ((*repo)->settingsState.value(), failed);
}

// --- With a session at a real broker ----------------------------------------

// Signed in, the notification service running against a real mosquitto.
class ConfigurationReposSessionTest : public ConfigurationReposTest
{
protected:
    // The broker must run before the base SetUp(), which builds the server information from
    // mqttUrl() and so needs the broker's host and port.
    void SetUp() override
    {
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        ConfigurationReposTest::SetUp();
        ASSERT_TRUE(NotificationServiceMgr::instance().isRunning());
        ASSERT_TRUE(publisher.connectAndWait(broker));
    }

    void prepareStart() override { env.storeSession(me); }
    QString mqttUrl() const override { return QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port()); }

    // The server's answer to a write: accepted, with the update that tells
    // of it shortly after the answer.
    testsupport::FakeBackend::Handler acceptAndTell(const QString &topic, const QByteArray &newVersion = {})
    {
        // The handler runs after this method has returned, so it captures the topic and version by
        // value. The new version is set before the update goes out, so the reload caused by the
        // update finds it.
        return [this, topic, newVersion](const FakeRequest &) {
            if (!newVersion.isEmpty())
                answerVersion(newVersion);
            // The delay puts the update after the answer, so a write that returned on the answer
            // alone would still show the old data. With publisher as the context object, the timer
            // does nothing once publisher is gone.
            QTimer::singleShot(50, &publisher, [this, topic] { publisher.publish(topic, "{}"); });
            return FakeAnswer::statusOnly(200);
        };
    }

    // Declared before publisher, so the client is destroyed before the broker it is connected to.
    testsupport::BrokerLauncher broker;
    testsupport::MqttTestClient publisher;
};

TEST_F(ConfigurationReposSessionTest, TheMainInstanceHoldsTheCustomCategoriesForTheSession)
{
    const QString key = QStringLiteral("AllCustomCategoriesRepo");
    // The test has acquired nothing yet, so this one holder belongs to the running session.
    EXPECT_EQ(ResourceMgr::instance().countOf(key), 1);
    ASSERT_TRUE(broker.waitForSubscription(AllCustomCategoriesRepo::topic));
    {
        HeldRepo repo(AllCustomCategoriesRepo::acquire());
        EXPECT_EQ(ResourceMgr::instance().countOf(key), 2);
        EXPECT_TRUE(waitFor([&] { return repo->customCategoriesState.value().hasData(); }));
    }
    QCoro::waitFor(NotificationServiceMgr::instance().stop());
    // Both the test's holder and the session's are gone, so stopping the service must give up its
    // own hold.
    EXPECT_EQ(ResourceMgr::instance().countOf(key), 0);
    QCoro::waitFor(NotificationServiceMgr::instance().start());
    // A second start while the service runs must not add a second hold: the count stays at 1, and
    // one stop is enough to release it.
    QCoro::waitFor(NotificationServiceMgr::instance().start());
    EXPECT_EQ(ResourceMgr::instance().countOf(key), 1);
}

// A server that sends an empty version: it is an answer, and since it tells
// nothing about the data, every load fetches the categories.
TEST_F(ConfigurationReposSessionTest, AnEmptyVersionLoadsTheCategoriesAndAConfirmedWriteShowsItsChange)
{
    answerVersion("");
    // The session already holds this repository, so this joins the shared instance and may find
    // its data loaded.
    HeldRepo repo(AllCustomCategoriesRepo::acquire());
    ASSERT_TRUE(waitFor([&] { return repo->customCategoriesState.value().hasData(); }));
    EXPECT_EQ(idsOf(*repo->customCategoriesState.value().data()), QStringList({"c-1", "c-2"}));
    ASSERT_TRUE(broker.waitForSubscription(AllCustomCategoriesRepo::topic));
    // Without this the write could take the path for an unreachable broker and reload at once, and
    // the test would not cover the wait for the update.
    ASSERT_TRUE(waitFor([&] { return repo->updatesCanArrive(); }));

    // No new version is passed, so the server goes on sending the empty one. Comparing it as an
    // ordinary version would find it unchanged and hide the new category.
    backend.on("POST", "/categories/create", acceptAndTell(AllCustomCategoriesRepo::topic));
    answerCustom({testsupport::customCategory("c-1"), testsupport::customCategory("c-new", "Isolation")});
    CustomNotificationCategoryDto category{.id = "", .name = "Isolation", .parentCategoryId = "14"};
    const NetworkResponse<void> result = resultOf(repo->createNewCategory(category));
    EXPECT_TRUE(result.success) << result.statusCode;
    EXPECT_TRUE(repo->getCustomCategory("c-new"));
    EXPECT_EQ(repo->loadedVersion(), QString());
}

TEST_F(ConfigurationReposSessionTest, ACustomCategoryWriteReturnsOnceTheUpdateItCausedIsLoaded)
{
    HeldRepo repo(AllCustomCategoriesRepo::acquire());
    ASSERT_TRUE(waitFor([&] { return repo->customCategoriesState.value().hasData(); }));
    ASSERT_TRUE(broker.waitForSubscription(AllCustomCategoriesRepo::topic));
    ASSERT_TRUE(waitFor([&] { return repo->updatesCanArrive(); }));
    // The version goes from "1" to "2" only when the write arrives, so a load before that would
    // still compare as unchanged.
    backend.on("POST", "/categories/create", acceptAndTell(AllCustomCategoriesRepo::topic, "2"));
    answerCustom({testsupport::customCategory("c-1"), testsupport::customCategory("c-new", "Isolation")});

    CustomNotificationCategoryDto category{.id = "", .name = "Isolation", .parentCategoryId = "14"};
    const NetworkResponse<void> result = resultOf(repo->createNewCategory(category));
    EXPECT_TRUE(result.success);
    // Answered with the categories of the new version in place.
    ASSERT_TRUE(repo->getCustomCategory("c-new"));
    EXPECT_EQ(repo->loadedVersion(), QStringLiteral("2"));
    const auto sent = backend.requestsTo("POST", "/categories/create").value(0);
    // Reading the sent body back must give the same category, with its empty id: the new id is the
    // server's to choose.
    EXPECT_EQ(CustomNotificationCategoryDto::fromJsonText(sent.body.toStdString()).value(), category);

    // A refused write answers at once with its failure and loads nothing.
    const int versionRequests = requests("GET", versionPath);
    backend.on("DELETE", "/categories/c-1", FakeAnswer::text("In use", 400));
    const NetworkResponse<void> refused = resultOf(repo->deleteCategory(QStringLiteral("c-1")));
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.statusCode, 400);
    EXPECT_EQ(requests("GET", versionPath), versionRequests);
}

TEST_F(ConfigurationReposSessionTest, ProfileRepositoriesReloadOnTheirOwnTopicsAndAfterTheBrokerComesBack)
{
    backend.on("GET", profilesPath, FakeAnswer::json(testsupport::profilesAnswer({"p1"})));
    backend.on("GET", "/config/profiles/p1", FakeAnswer::json(testsupport::profileSettingsAnswer("p1")));
    HeldRepo profiles(AllNotificationProfilesRepo::acquire());
    HeldRepo settings(NotificationProfileSettingsRepo::acquire("p1"));
    ASSERT_TRUE(waitFor([&] { return profiles->profilesState.value().hasData() && settings->settings(); }));
    const QString settingsTopic = NotificationProfileSettingsRepo::topicOf("p1");
    ASSERT_EQ(settingsTopic, QStringLiteral("api/config/notificationprofiles/p1"));
    // Both subscriptions must be in place before publishing, since the broker does not keep an
    // ordinary message for later subscribers.
    ASSERT_TRUE(broker.waitForSubscription(settingsTopic));
    ASSERT_TRUE(broker.waitForSubscription(AllNotificationProfilesRepo::topic));
    // List loads first, settings loads second. The pair starts at (1, 1), the settings topic makes
    // it (1, 2) and the list topic (2, 2).
    const auto loadsOf = [&] {
        return std::pair(requests("GET", profilesPath), requests("GET", "/config/profiles/p1"));
    };

    // Each topic reloads its own repository only.
    ASSERT_TRUE(publisher.publishAndWait(settingsTopic, "{}"));
    ASSERT_TRUE(waitFor([&] { return loadsOf() == std::pair(1, 2); }));
    ASSERT_TRUE(publisher.publishAndWait(AllNotificationProfilesRepo::topic, "{}"));
    ASSERT_TRUE(waitFor([&] { return loadsOf() == std::pair(2, 2); }));
    // The topic of another profile, which has no repository here. Neither count may move within
    // 300 ms.
    ASSERT_TRUE(publisher.publishAndWait(QStringLiteral("api/config/notificationprofiles/p2"), "{}"));
    waitFor([&] { return loadsOf() != std::pair(2, 2); }, 300);
    EXPECT_EQ(loadsOf(), std::pair(2, 2));

    // The broker back after an outage: both reload, messages may have been lost.
    ASSERT_TRUE(broker.restart());
    // No message is published after the restart, so the reconnection alone must bring both counts
    // to 3. The long limit leaves time for the client to connect again.
    EXPECT_TRUE(waitFor([&] { return loadsOf() == std::pair(3, 3); }, 15000));
}

// Signed in, with the broker out of reach: no update can confirm a write.
class ConfigurationReposBrokerDownTest : public ConfigurationReposSessionTest
{
protected:
    // Skips the SetUp() of the session fixture on purpose, as that would start the broker and
    // connect the publisher. The session is still stored, through the inherited prepareStart().
    void SetUp() override
    {
        ConfigurationReposTest::SetUp();
        ASSERT_TRUE(NotificationServiceMgr::instance().isRunning());
    }
    // Has to be overridden again, because the inherited version asks a broker that is not started
    // here for its address.
    QString mqttUrl() const override { return QStringLiteral("tcp://127.0.0.1:1"); }
};

TEST_F(ConfigurationReposBrokerDownTest, ACustomCategoryWriteReloadsAtOnceWithItsVersionComparison)
{
    HeldRepo repo(AllCustomCategoriesRepo::acquire());
    // Both conditions matter: data of version "1" to compare with, and no way for an update to
    // arrive.
    ASSERT_TRUE(waitFor([&] { return repo->customCategoriesState.value().hasData() && !repo->updatesCanArrive(); }));
    // The answers change only when the write comes in, so the test passes only if the reload asks
    // for the version after the write.
    backend.on("PATCH", "/categories/c-1", [this](const FakeRequest &) {
        answerVersion("5");
        answerCustom({testsupport::customCategory("c-1", "Renamed")});
        return FakeAnswer::statusOnly(200);
    });
    QElapsedTimer clock;
    clock.start();
    const NetworkResponse<void> result =
        resultOf(repo->updateCategory(QStringLiteral("c-1"), CustomNotificationCategoryDto{.id = "c-1", .name = "Renamed"}));
    // The write must not sit waiting for an update that cannot come. The limit leaves room for two
    // short requests and the reload.
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(repo->getCustomCategory("c-1")->name, "Renamed");
    EXPECT_EQ(repo->loadedVersion(), QStringLiteral("5"));
}

// The background instance of the Android variant.
class ConfigurationReposBackgroundTest : public ConfigurationReposTest
{
protected:
    bool isMainInstance() const override { return false; }
};

TEST_F(ConfigurationReposBackgroundTest, TheBackgroundInstanceHoldsNoCustomCategories)
{
    QCoro::waitFor(NotificationServiceMgr::instance().start());
    // Shows that the count of 0 below comes from the background role and not from a service that
    // failed to start.
    EXPECT_TRUE(NotificationServiceMgr::instance().isRunning());
    EXPECT_EQ(ResourceMgr::instance().countOf(QStringLiteral("AllCustomCategoriesRepo")), 0);
    // Not even the version was asked for since the program started, so the repository was not
    // loaded and released in between.
    EXPECT_EQ(requests("GET", versionPath), 0);
}

} // namespace

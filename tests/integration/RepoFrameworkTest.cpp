/*
 * Drives a probe repository through a signed-in app, a real MQTT broker and a fake HTTP back end,
 * and checks what its base classes do with it. A GET answer reaches a test through the
 * repository's state property, while a broker message or a reconnect makes the repository send
 * another GET, so many checks count requests. A fake answer has to be registered before the action
 * that fetches it. A check that nothing happened first settles the broker or flushes queued calls.
 * Confirmed writes wait on a manual clock, so their time limit is reached without real waiting.
 */
#include "api/ApiMgr.h"
#include "core/LocalizationInitializer.h"
#include "core/ServiceLocator.h"
#include "core/TypeNameHelper.h"
#include "pipeline/ApiUpdateSubscriber.h"
#include "pipeline/NotificationService.h"
#include "pipeline/NotificationServiceMgr.h"
#include "repositories/RepoBase.h"
#include "repositories/WaitForDataRefresh.h"
#include "api/mqtt/NotificationMqttClient.h"
#include "support/AwaitTask.h"
#include "support/BrokerLauncher.h"
#include "support/EventLoopFlush.h"
#include "support/ManualTimer.h"
#include "support/MqttTestClient.h"
#include "support/QtPrinters.h"
#include "support/ServerBackedApp.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testsupport::FakeAnswer;
using testsupport::waitFor;
using Settings = UserManagementSettingsDto;
using State = DataState<Settings>;

// Reads and writes of the settings share this path, so the fake back end tells them apart by
// method alone.
const QByteArray settingsPath = "/auth/settings";

// A configuration repository as later ones are written: one topic (one per
// key), reload on every update or reconnect, a property of DataState, and a
// write of each pattern.
class ProbeRepo : public RepoBase, public WaitForDataRefresh
{
    // make_shared needs a public constructor, and this private tag keeps it from being an open
    // invitation: code outside the class cannot name the tag and is steered to acquire().
    struct InternalTag
    {
    };

    // Returns the write as a callable instead of sending it, so the base class's write helpers
    // decide when the request goes out. The settings are captured by value because the callable
    // can outlive the argument.
    static auto put(Settings settings)
    {
        return [settings] { return ApiMgr::instance().userManagementApiClient.updateUserManagementSettings(settings); };
    }

public:
    // Passes a factory rather than an instance, so a second holder of a key gets the object
    // already held. Each acquire needs its own release(): the count of holders, not the life of
    // the shared_ptr, decides when the instance is disposed.
    static std::shared_ptr<ProbeRepo> acquire(std::optional<QString> key = std::nullopt)
    {
        return acquireShared<ProbeRepo>([key] { return std::make_shared<ProbeRepo>(InternalTag{}, key); }, key);
    }

    ProbeRepo(InternalTag, std::optional<QString> key) : RepoBase({SystemServiceType::usermanagement})
    {
        // Called from the constructor body, when settingsState is already initialized and a load
        // may touch it. The callbacks drop the task refresh() returns; a QCoro task starts at once
        // and runs on without being awaited.
        start({.topics = {topicFor(key)}, .onUpdateOrReconnect = [this] { refresh(); }, .load = [this] { refresh(); }});
    }

    // No key gives "api/config/probe", key "a" gives "api/config/probe/a". An MQTT subscription
    // without a wildcard matches its exact topic only, so an update for one key does not reload
    // the repository of another.
    static QString topicFor(const std::optional<QString> &key)
    {
        return key ? QStringLiteral("api/config/probe/") + *key : QStringLiteral("api/config/probe");
    }
    // Has to yield the key under which acquire() registers the instance, or countOf() would look
    // at another entry. A test compares it with resourceKey().
    static QString keyOf(const std::optional<QString> &key)
    {
        return ResourceMgr::keyFor(TypeNameHelper::of<ProbeRepo>(), key);
    }

    ReactiveProperty<State> settingsState{State::loading()};

    // Of two overlapping calls the one started later decides what settingsState shows, even when
    // the earlier call is answered last. The returned response tells an awaiting caller how the
    // load went.
    QCoro::Task<NetworkResponse<void>> refresh()
    {
        return loadInto(settingsState, [] { return ApiMgr::instance().userManagementApiClient.getUserManagementSettings(); });
    }

    // The callback hands back nothing to await, so the task ends with the write's result while the
    // GET may still be running. A caller that needs the new data has to wait for settingsState.
    QCoro::Task<NetworkResponse<void>> saveThenReload(Settings settings)
    {
        return writeThenReload(put(settings), [this] { refresh(); });
    }
    // Counts the calls instead of changing data, so a test can tell that the patch ran once for a
    // write that worked and not at all for a refused one.
    QCoro::Task<NetworkResponse<void>> saveThenPatch(Settings settings)
    {
        return writeThenPatch(put(settings), [this] { ++patches; });
    }
    // The same settings serve twice, as the request and as the value shown once the write has
    // worked, so no GET is needed.
    QCoro::Task<NetworkResponse<void>> saveThenPublish(Settings settings)
    {
        return writeThenPublish(put(settings), settingsState, settings);
    }
    // updatesCanArrive() is read when the call is made and chooses the path: with updates the
    // write waits for the refresh its update message causes, without them it reloads directly.
    // Unlike in saveThenReload, the callback returns the refresh task, so its result can be
    // awaited.
    QCoro::Task<NetworkResponse<void>> saveAndSync(Settings settings)
    {
        return performAndSync(put(settings), [this] { return refresh(); }, updatesCanArrive());
    }

    int patches = 0;

    using RepoBase::stateFrom;

protected:
    // Reached after the last release. An answer still on its way then no longer changes the
    // property, whose last value stays readable.
    void disposeRepo() override { settingsState.dispose(); }

};

// Only the session duration varies, so the tests use it as a marker of which answer or write is on
// show.
Settings settings(int maxSessionDuration)
{
    return Settings{.maxSessionDuration = maxSessionDuration, .maxUserSessionCount = 2};
}

// Goes through the DTO's own serializer, so the fake body keeps the shape of the type when its
// fields change.
QByteArray settingsJson(int maxSessionDuration)
{
    return QByteArray::fromStdString(settings(maxSessionDuration).toJson().dump());
}

// A loading or failed state gives nullopt, which equals no number, so waits can poll this before
// data has arrived.
std::optional<std::int64_t> durationOf(const State &state)
{
    if (!state.hasData())
        return std::nullopt;
    return state.data()->maxSessionDuration;
}

using Running = testsupport::RunningTask<NetworkResponse<void>>;

// The result of a task run to its end (failing the test when it does not end).
NetworkResponse<void> finish(QCoro::Task<NetworkResponse<void>> task)
{
    std::optional<NetworkResponse<void>> result = testsupport::awaitTask(std::move(task));
    EXPECT_TRUE(result.has_value()) << "the task did not end";
    // EXPECT_TRUE lets the function go on, so a task that did not end yields a failed response
    // with status -1 instead of a read of an empty optional.
    return result.value_or(NetworkResponse<void>(false, -1));
}

// A restored session whose notification service runs against a real broker,
// with the services at the fake back end and refresh waits on a test clock.
class RepoFrameworkTest : public ::testing::Test
{
protected:
    // The order matters: broker and back end listen and the answers are set before the session
    // starts, since it may use them at once. The wait for the logout subscription proves that the
    // session's client is connected before a test publishes. A failing ASSERT makes gtest skip the
    // test body but still run TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        ASSERT_TRUE(app.backend.listen());
        app.backend.on("GET", settingsPath, FakeAnswer::json(settingsJson(10)));
        app.backend.on("PUT", settingsPath, FakeAnswer::statusOnly(200));
        app.backend.on("GET", "/notifications/my",
                       FakeAnswer::json(R"({"associatedNotifications":[],"acceptedNotifications":[]})"));
        ASSERT_TRUE(app.startSignedIn(QStringLiteral("nurse.one"),
                                      QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port())));
        ASSERT_TRUE(NotificationServiceMgr::instance().isRunning());
        ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("user/nurse.one/logout")));
        ASSERT_TRUE(publisher.connectAndWait(broker));
        // Each refresh wait gets a manual timer on the shared clock. The code that asks owns the
        // timer and the list keeps a raw pointer, so a test may use an entry only while the wait
        // that took it lives.
        ServiceLocator::registerSingleton<RefreshWaitTimers>(std::make_shared<RefreshWaitTimers>(RefreshWaitTimers{[this] {
            auto timer = std::make_unique<testsupport::ManualTimer>(clock);
            timers.push_back(timer.get());
            return timer;
        }}));
    }

    // Runs before the members are destroyed, so the repositories are released while session, back
    // end and broker still exist. One taken with acquire() directly is not in this list and is
    // released by its test.
    void TearDown() override
    {
        for (const auto &repo : held)
            repo->release();
    }

    // Acquired for the test, released at its end.
    std::shared_ptr<ProbeRepo> hold(std::optional<QString> key = std::nullopt)
    {
        held.push_back(ProbeRepo::acquire(std::move(key)));
        return held.back();
    }

    // Counts requests as they arrive, not as they are answered, so loads() == 1 can hold while the
    // repository is still loading. Repositories of all keys add to the same count.
    int loads() const { return app.backend.count("GET", settingsPath); }
    int writes() const { return app.backend.count("PUT", settingsPath); }

    // A round trip through the broker after which the session client's
    // earlier requests have been handled.
    bool settle()
    {
        // The number makes each marker new, "api/settle/1" and then "api/settle/2", so a
        // subscription left from an earlier call cannot end the wait too soon.
        const QString marker = QStringLiteral("api/settle/%1").arg(++settles);
        auto probe = NotificationServiceMgr::instance().createApiUpdateSubscriber();
        probe->addSubscription(marker);
        return broker.waitForSubscription(marker);
    }

    // Sent by a client other than the session's own, so the message takes the way through the
    // broker as a server's would.
    bool publish(const QString &topic, const QByteArray &payload = "{}") { return publisher.publishAndWait(topic, payload); }

    // Declared first and so destroyed last: the app and the publisher go while the broker is still
    // there.
    testsupport::BrokerLauncher broker;
    testsupport::ServerBackedApp app;
    testsupport::MqttTestClient publisher;
    std::shared_ptr<testsupport::ManualClock> clock = std::make_shared<testsupport::ManualClock>();
    std::vector<testsupport::ManualTimer *> timers;
    std::vector<std::shared_ptr<ProbeRepo>> held;
    int settles = 0;
};

TEST_F(RepoFrameworkTest, HoldersOfOneKeyShareOneInstanceOneLoadAndOneSubscriptionUntilTheLastRelease)
{
    const QString topic = ProbeRepo::topicFor(std::nullopt);
    // Taken with acquire() and not hold(), because this test does both releases itself and
    // TearDown would release them a second time.
    std::shared_ptr<ProbeRepo> first = ProbeRepo::acquire();
    std::shared_ptr<ProbeRepo> second = ProbeRepo::acquire();
    EXPECT_EQ(first, second);
    EXPECT_EQ(ResourceMgr::instance().countOf(ProbeRepo::keyOf(std::nullopt)), 2);
    // Has to be read before the first waitFor(), which runs the event loop and lets the answer in.
    EXPECT_TRUE(first->settingsState.value().isLoading());
    ASSERT_TRUE(waitFor([&] { return first->settingsState.value().hasData(); }));
    EXPECT_EQ(durationOf(first->settingsState.value()), 10);
    ASSERT_TRUE(broker.waitForSubscription(topic));

    // Other keys are instances of their own, each with its own topic.
    std::shared_ptr<ProbeRepo> a = hold(QStringLiteral("a"));
    std::shared_ptr<ProbeRepo> b = hold(QStringLiteral("b"));
    EXPECT_NE(a, b);
    EXPECT_NE(a, first);
    EXPECT_EQ(a->resourceKey(), ProbeRepo::keyOf(QStringLiteral("a")));
    ASSERT_TRUE(broker.waitForSubscription(ProbeRepo::topicFor(QStringLiteral("b"))));
    // One load for the shared instance and one each for keys a and b make 3. A load of its own for
    // the second holder would make 4.
    ASSERT_TRUE(waitFor([&] { return loads() == 3; }));
    ASSERT_TRUE(settle());
    EXPECT_EQ(broker.subscriptionCount(topic), 1);

    first->release();
    EXPECT_FALSE(first->isDisposed());
    // Without this round trip the count of zero could merely mean that an unsubscribe had not
    // reached the broker yet.
    ASSERT_TRUE(settle());
    EXPECT_EQ(broker.unsubscribeCount(topic), 0);
    second->release();
    // Both pointers name one object, so the disposal shows through either. The shared_ptr keeps
    // the memory valid after it.
    EXPECT_TRUE(first->isDisposed());
    EXPECT_EQ(ResourceMgr::instance().countOf(ProbeRepo::keyOf(std::nullopt)), 0);
    ASSERT_TRUE(waitFor([&] { return broker.unsubscribeCount(topic) == 1; }));
    EXPECT_FALSE(a->isDisposed());

    // The next acquire is a new instance with a load of its own.
    std::shared_ptr<ProbeRepo> next = hold();
    // The old object is still alive through first, so the new one cannot have its address and the
    // comparison means something.
    EXPECT_NE(next, first);
    EXPECT_TRUE(waitFor([&] { return loads() == 4 && next->settingsState.value().hasData(); }));
}

TEST_F(RepoFrameworkTest, ARepositoryReleasedDuringItsLoadPublishesNothing)
{
    app.backend.on("GET", settingsPath, FakeAnswer::json(settingsJson(10)).after(200));
    std::shared_ptr<ProbeRepo> repo = ProbeRepo::acquire();
    ASSERT_TRUE(waitFor([&] { return loads() == 1; }));
    const State before = repo->settingsState.value();
    repo->release();
    EXPECT_TRUE(repo->isDisposed());
    // The answer is due 200 ms after the request, so 400 ms lets it arrive at the disposed
    // repository before the state is compared.
    QTest::qWait(400);
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_TRUE(repo->settingsState.value() == before);
}

TEST_F(RepoFrameworkTest, UpdatesOnItsTopicAndReconnectsOfItsServicesReload)
{
    auto &service = dynamic_cast<NotificationService &>(NotificationServiceMgr::instance().notificationService());
    // Keeps the reconnect after the outage below from holding up the test.
    service.core().client()->setRetryDelay(std::chrono::milliseconds(100));
    std::shared_ptr<ProbeRepo> repo = hold();
    ASSERT_TRUE(waitFor([&] { return repo->settingsState.value().hasData(); }));
    // A message that is not retained goes only to clients subscribed at that moment, so the
    // publish below must not come earlier.
    ASSERT_TRUE(broker.waitForSubscription(ProbeRepo::topicFor(std::nullopt)));

    app.backend.on("GET", settingsPath, FakeAnswer::json(settingsJson(20)));
    ASSERT_TRUE(publish(ProbeRepo::topicFor(std::nullopt)));
    ASSERT_TRUE(waitFor([&] { return durationOf(repo->settingsState.value()) == 20; }));
    EXPECT_EQ(loads(), 2);

    // The service it depends on starts; then another one, which is no reason.
    ASSERT_TRUE(publish(QStringLiteral("system"), R"({"service":6,"updateType":0})"));
    // The answer is the same as before and the state stays at 20, so only the count of requests
    // can show this reload.
    ASSERT_TRUE(waitFor([&] { return loads() == 3; }));
    ASSERT_TRUE(publish(QStringLiteral("system"), R"({"service":5,"updateType":0})"));
    ASSERT_TRUE(publish(QStringLiteral("api/config/other")));
    // A missing reload cannot be waited for, so both messages get their chance to be handled
    // before the count is read.
    ASSERT_TRUE(settle());
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(loads(), 3);

    // The broker comes back after an outage.
    broker.stop();
    // The client has to notice the loss first, or the last check of updatesCanArrive() could pass
    // on its old value.
    ASSERT_TRUE(waitFor([&] { return !repo->updatesCanArrive(); }));
    ASSERT_TRUE(broker.restart());
    // The first load, the update, the service start and the reconnect make 4.
    EXPECT_TRUE(waitFor([&] { return loads() == 4; }));
    EXPECT_TRUE(repo->updatesCanArrive());
}

TEST_F(RepoFrameworkTest, ALoadAnsweredAfterANewerOneStartedIsDropped)
{
    app.backend.on("GET", settingsPath, FakeAnswer::json(settingsJson(1)).after(400));
    std::shared_ptr<ProbeRepo> repo = hold();
    // The first request has to be at the back end before the answer is replaced, or it would get
    // the quick one too.
    ASSERT_TRUE(waitFor([&] { return loads() == 1; }));
    app.backend.on("GET", settingsPath, FakeAnswer::json(settingsJson(2)));
    const Running newer(repo->refresh());
    ASSERT_TRUE(waitFor([&] { return newer.done(); }));
    EXPECT_TRUE(newer->success);
    const State shown = repo->settingsState.value();
    EXPECT_EQ(durationOf(shown), 2);

    // The older answer is held back 400 ms, so after 600 ms it has had its chance to overwrite the
    // newer one.
    QTest::qWait(600);
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_TRUE(repo->settingsState.value() == shown) << "the older answer came last but is not shown";
}

struct AnswerCase
{
    const char *name;
    RestResponse<Settings> response;
    bool hasData;
    // The code the state reports, not the one in the response: a 200 with a body is expected to
    // give 0, while error cases keep theirs.
    int statusCode;
    QString errorText;
};

// gtest finds this by argument-dependent lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const AnswerCase &c, std::ostream *os)
{
    *os << c.name;
}

// Needs no broker, back end or session, since stateFrom() is static and works on the response
// alone.
class RepoAnswerStateTest : public ::testing::TestWithParam<AnswerCase>
{
};

TEST_P(RepoAnswerStateTest, AnAnswerBecomesDataOrAnErrorNeverEndlessProgress)
{
    const AnswerCase &c = GetParam();
    const State state = ProbeRepo::stateFrom(c.response);
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(state.hasData(), c.hasData);
    EXPECT_EQ(state.hasError(), !c.hasData);
    EXPECT_EQ(state.statusCode(), c.statusCode);
    // The text is read only where there is an error to read it from.
    if (!c.hasData) {
        EXPECT_EQ(state.error().toString(), c.errorText);
    }
}

RestHttpResponse httpOf(int status, const QString &text = {})
{
    return RestHttpResponse::synthetic(status, text);
}

// A success status is not enough: 204 without a body becomes an error. Text that came with the
// answer is kept, as "down" for the 500, and "System error" stands in where there is none. The
// names become parts of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Answers, RepoAnswerStateTest,
    ::testing::Values(
        AnswerCase{"okWithBody", RestResponse<Settings>(httpOf(200), settings(1)), true, 0, {}},
        AnswerCase{"okWithoutBody", RestResponse<Settings>(httpOf(204)), false, 204, QStringLiteral("System error")},
        AnswerCase{"serverText", RestResponse<Settings>(httpOf(500, QStringLiteral("down"))), false, 500,
                   QStringLiteral("down")},
        AnswerCase{"requestError", RestResponse<Settings>::synthetic(499, QStringLiteral("connection refused")), false,
                   499, QStringLiteral("connection refused")},
        AnswerCase{"guardUnavailable", RestResponse<Settings>::unavailable(QStringLiteral("Service unavailable: none")),
                   false, 503, QStringLiteral("Service unavailable: none")},
        AnswerCase{"errorWithoutText", RestResponse<Settings>(httpOf(404)), false, 404,
                   QStringLiteral("System error")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RepoFrameworkTest, AnOkAnswerWithoutABodyIsShownAsAnError)
{
    app.backend.on("GET", settingsPath, FakeAnswer::statusOnly(200));
    std::shared_ptr<ProbeRepo> repo = hold();
    // Waits for the end of loading rather than for an error, so wrongly shown data fails the
    // checks below instead of running out the wait.
    ASSERT_TRUE(waitFor([&] { return !repo->settingsState.value().isLoading(); }));
    EXPECT_TRUE(repo->settingsState.value().hasError());
    EXPECT_FALSE(repo->settingsState.value().hasData());
}

TEST_F(RepoFrameworkTest, WritesThenReloadPatchOrPublishOnlyWhenTheyWorked)
{
    std::shared_ptr<ProbeRepo> repo = hold();
    ASSERT_TRUE(waitFor([&] { return repo->settingsState.value().hasData(); }));
    const Settings sent = settings(30);

    // Write, then reload: not waited for.
    app.backend.on("GET", settingsPath, FakeAnswer::json(settingsJson(30)));
    NetworkResponse<void> written = finish(repo->saveThenReload(sent));
    EXPECT_TRUE(written.success);
    // The write's task may end before its reload does, so the new value has to be waited for.
    EXPECT_TRUE(waitFor([&] { return durationOf(repo->settingsState.value()) == 30; }));
    EXPECT_EQ(loads(), 2);

    // Write, then patch.
    EXPECT_TRUE(finish(repo->saveThenPatch(sent)).success);
    EXPECT_EQ(repo->patches, 1);

    // Write, then publish what was sent: no load.
    const Settings published = settings(40);
    EXPECT_TRUE(finish(repo->saveThenPublish(published)).success);
    // The back end would still answer 30 to a GET, so 40 can only come from the settings that were
    // sent.
    EXPECT_EQ(durationOf(repo->settingsState.value()), 40);
    EXPECT_EQ(loads(), 2);

    // A refused write changes nothing, whatever its pattern.
    app.backend.on("PUT", settingsPath, FakeAnswer::text("not allowed", 409));
    const State before = repo->settingsState.value();
    // The three methods have one signature, so their member pointers fit one list. shared_ptr has
    // no operator for member pointers, hence the dereference in the call.
    for (const auto &attempt : {&ProbeRepo::saveThenReload, &ProbeRepo::saveThenPatch, &ProbeRepo::saveThenPublish}) {
        NetworkResponse<void> refused = finish(((*repo).*attempt)(sent));
        EXPECT_FALSE(refused.success);
        EXPECT_EQ(refused.statusCode, 409);
    }
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(loads(), 2);
    EXPECT_EQ(repo->patches, 1);
    EXPECT_TRUE(repo->settingsState.value() == before);
    // Three writes that worked and three refused ones: each attempt did reach the back end.
    EXPECT_EQ(writes(), 6);
}

TEST_F(RepoFrameworkTest, AConfirmedWriteReturnsTheResultOfTheReloadItsUpdateCauses)
{
    std::shared_ptr<ProbeRepo> repo = hold();
    ASSERT_TRUE(waitFor([&] { return repo->settingsState.value().hasData(); }));
    // The server announces the change as it takes the write; the reload is
    // slow enough to end after the write's answer.
    app.backend.on("PUT", settingsPath, [this](const testsupport::FakeRequest &) {
        publisher.publish(ProbeRepo::topicFor(std::nullopt), "{}");
        return FakeAnswer::statusOnly(200);
    });
    app.backend.on("GET", settingsPath, FakeAnswer::json(settingsJson(50)).after(200));

    // Two writes wait at once and share the one refresh.
    const Running first(repo->saveAndSync(settings(50)));
    const Running second(repo->saveAndSync(settings(50)));
    ASSERT_TRUE(waitFor([&] { return first.done() && second.done(); }));
    EXPECT_TRUE(first->success);
    EXPECT_TRUE(second->success);
    EXPECT_EQ(durationOf(repo->settingsState.value()), 50);
    EXPECT_FALSE(repo->isWaitingForRefresh());

    // A refresh that fails is the write's failure.
    app.backend.on("GET", settingsPath, FakeAnswer::text("down", 500).after(200));
    // The PUT still answers 200, so the 500 checked below can only come from the reload.
    NetworkResponse<void> failed = finish(repo->saveAndSync(settings(60)));
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.statusCode, 500);
}

TEST_F(RepoFrameworkTest, ARefreshThatNeverComesEndsTheWaitAfterFiveSecondsWith408)
{
    std::shared_ptr<ProbeRepo> repo = hold();
    ASSERT_TRUE(waitFor([&] { return repo->settingsState.value().hasData(); }));
    const Running write(repo->saveAndSync(settings(70)));
    // The wait, and with it the timer, begins only after the write's answer, so the list of timers
    // may be empty before this. Nothing publishes an update here, so no reload ends the wait.
    ASSERT_TRUE(waitFor([&] { return repo->isWaitingForRefresh(); }));
    ASSERT_EQ(timers.size(), 1u);
    // One millisecond short of the limit the write still waits; 4999 + 1 = 5000 ends it.
    timers.front()->advance(std::chrono::milliseconds(4999));
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_FALSE(write.done());

    timers.front()->advance(std::chrono::milliseconds(1));
    // Checked right after advance(), with no event loop run between, so the wait has to end within
    // that call.
    ASSERT_TRUE(write.done());
    EXPECT_FALSE(write->success);
    EXPECT_EQ(write->statusCode, 408);
    EXPECT_FALSE(write->error.has_value());
    EXPECT_FALSE(repo->isWaitingForRefresh());
    // Only the first load: running out of time does not set off a reload.
    EXPECT_EQ(loads(), 1);
}

TEST_F(RepoFrameworkTest, ALoadThatEndsBeforeTheWritesAnswerDoesNotConfirmIt)
{
    std::shared_ptr<ProbeRepo> repo = hold();
    ASSERT_TRUE(waitFor([&] { return repo->settingsState.value().hasData(); }));
    app.backend.on("PUT", settingsPath, FakeAnswer::statusOnly(200).after(300));
    const Running write(repo->saveAndSync(settings(80)));
    ASSERT_TRUE(waitFor([&] { return writes() == 1; }));
    // This load runs while the PUT is held back for 300 ms. It may have read the settings from
    // before the write, so its success must not count as the confirmation.
    NetworkResponse<void> reloaded = finish(repo->refresh());
    EXPECT_TRUE(reloaded.success);
    ASSERT_TRUE(waitFor([&] { return repo->isWaitingForRefresh(); }));
    EXPECT_FALSE(write.done());
    timers.front()->advance(WaitForDataRefresh::refreshTimeLimit);
    ASSERT_TRUE(write.done());
    EXPECT_EQ(write->statusCode, 408);
}

TEST_F(RepoFrameworkTest, WithoutUpdatesAWriteReloadsAtOnceAndAFailedWriteNeitherWaitsNorReloads)
{
    std::shared_ptr<ProbeRepo> repo = hold();
    ASSERT_TRUE(waitFor([&] { return repo->settingsState.value().hasData(); }));

    // The service the data depends on is down: no update can come.
    ASSERT_TRUE(publish(QStringLiteral("conn_status"), R"({"serviceStatuses":[{"service":6,"state":1}]})"));
    ASSERT_TRUE(waitFor([&] { return !repo->updatesCanArrive(); }));
    app.backend.on("GET", settingsPath, FakeAnswer::json(settingsJson(90)));
    NetworkResponse<void> synced = finish(repo->saveAndSync(settings(90)));
    EXPECT_TRUE(synced.success);
    EXPECT_EQ(loads(), 2);
    // Needs no wait: on this path the write's task ends only after its reload.
    EXPECT_EQ(durationOf(repo->settingsState.value()), 90);
    EXPECT_TRUE(timers.empty()) << "no wait was started";

    // A refused write returns its own failure, without wait or reload, with
    // the service down or up.
    app.backend.on("PUT", settingsPath, FakeAnswer::text("bad settings", 400));
    for (const bool serviceUp : {false, true}) {
        if (serviceUp) {
            ASSERT_TRUE(publish(QStringLiteral("conn_status"), R"({"serviceStatuses":[{"service":6,"state":0}]})"));
            ASSERT_TRUE(waitFor([&] { return repo->updatesCanArrive(); }));
            ASSERT_TRUE(testsupport::flushQueuedCalls());
        }
        // Taken after the flush, so a load caused by the service's return is not blamed on the
        // refused write.
        const int loadsBefore = loads();
        NetworkResponse<void> refused = finish(repo->saveAndSync(settings(1)));
        EXPECT_FALSE(refused.success);
        EXPECT_EQ(refused.statusCode, 400);
        EXPECT_FALSE(repo->isWaitingForRefresh());
        ASSERT_TRUE(testsupport::flushQueuedCalls());
        EXPECT_EQ(loads(), loadsBefore) << "service up: " << serviceUp;
    }
}

} // namespace

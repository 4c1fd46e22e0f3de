/*
 * Drives the notification service through session starts and stops against a real broker process
 * and a fake HTTP back end, watching each from outside. The fixture brings up the broker and the
 * back end's answers first, because startApp restores a signed-in session and that start-up
 * already starts the service. Tests then stop and restart through the service manager, publish
 * over a separate MQTT client, and check broker subscriptions, recorded requests, resource counts
 * and the fakes held in app.env. A test that needs a controlled start first stops the session the
 * start-up made, sets up its condition, and calls start itself.
 */
#include "api/mqtt/NotificationMqttClient.h"
#include "app/messages/BannerStatusHelper.h"
#include "app/session/AuthenticationMgr.h"
#include "core/ResourceMgr.h"
#include "pipeline/AlarmingNotificationIdProvider.h"
#include "pipeline/NotificationPipelineConnectionStatusMgr.h"
#include "pipeline/NotificationServiceMgr.h"
#include "pipeline/PublicAnnouncementSubscriptionMgr.h"
#include "pipeline/RingtoneVibrationMgrImpl.h"
#include "support/BrokerLauncher.h"
#include "support/EventLoopFlush.h"
#include "support/FakeAudioPlayer.h"
#include "support/MqttTestClient.h"
#include "support/ServerBackedApp.h"
#include "support/UserNotificationsAnswer.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

using testsupport::FakeAnswer;
using testsupport::waitFor;

// ResourceMgr counts holders under these keys. The count must be 1 while a session runs and 0
// after its stop, so a part that is never released or is held twice shows as a wrong number.
const QString repoKey = QStringLiteral("UserNotificationsRepo");
const QString soundsKey = QStringLiteral("AllSoundsRepo");
// The segments 3 and u1 are the type and id of the location that SetUp answers for
// /topology/myannouncements. Changing one without the other leaves the tests waiting for a
// subscription that never comes.
const QString announcementTopic = QStringLiteral("public/locations/3/u1");

// A restored session against the fake back end and, unless a test says
// otherwise, a real broker.
class NotificationServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the bodies can rely on a
        // started broker and a listening back end.
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        ASSERT_TRUE(app.backend.listen());
        app.backend.on("GET", "/notifications/my", FakeAnswer::json(testsupport::userNotificationsAnswer({"a1"})));
        app.backend.on("GET", "/topology/myannouncements", FakeAnswer::json(R"([{"id":"u1","type":3}])"));
    }

    // A restored session: the start-up itself starts the service.
    void startApp(const QString &mqttUrl) { ASSERT_TRUE(app.startSignedIn(QStringLiteral("nurse.one"), mqttUrl)); }
    QString brokerUrl() const { return QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port()); }

    NotificationServiceMgr &mgr() const { return NotificationServiceMgr::instance(); }
    // The cast to a reference throws std::bad_cast if the manager holds another implementation.
    // The accessors look the object up on each call, so after a restart they give the current
    // session's parts.
    NotificationService &service() const { return dynamic_cast<NotificationService &>(mgr().notificationService()); }
    CoreNotificationService &core() const { return service().core(); }

    // Members are destroyed in reverse order, so the app goes down while the broker object still
    // exists.
    testsupport::BrokerLauncher broker;
    testsupport::ServerBackedApp app;
};

TEST_F(NotificationServiceTest, ASessionBuildsItsPartsAndTheStopTakesThemDownWithoutTellingTheBroker)
{
    startApp(brokerUrl());
    // A fatal failure inside startApp only returns from that helper, so the test has to check for
    // itself that the session runs.
    ASSERT_TRUE(mgr().isRunning());
    ASSERT_NE(core().client(), nullptr);
    EXPECT_NE(core().connectionStatusMgr(), nullptr);
    ASSERT_NE(service().ringtoneVibrationMgr(), nullptr);
    EXPECT_EQ(ResourceMgr::instance().countOf(repoKey), 1);
    EXPECT_EQ(ResourceMgr::instance().countOf(soundsKey), 1) << "the queue holds the sounds";
    ASSERT_TRUE(broker.waitForSubscription(announcementTopic));
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("conn_status")));

    // The queue's player was set up by its init, and rings.
    ASSERT_EQ(app.env.audioPlayersMade(), 1);
    // The queue owns the player. The QPointer turns null when the player is destroyed, which lets
    // the test see that after the stop without touching freed memory.
    const QPointer<testsupport::FakeAudioPlayer> player = app.env.audioPlayers.back();
    EXPECT_TRUE(player->releaseMode);
    QCoro::waitFor(service().ringtoneVibrationMgr()->playDisconnectSound());
    EXPECT_EQ(player->played, QStringList{QStringLiteral("sound/disconnected.wav")});
    // The alarm id is still set after the sound was played. Clearing it is the stop's work,
    // checked below.
    EXPECT_EQ(AlarmingNotificationIdProvider::instance().notificationId(), RingtoneVibrationMgr::disconnectAlarmId);

    QCoro::waitFor(mgr().stop());
    EXPECT_EQ(AlarmingNotificationIdProvider::instance().notificationId(), std::nullopt) << "the queue was cleared";
    EXPECT_EQ(ResourceMgr::instance().countOf(soundsKey), 0);
    EXPECT_TRUE(player.isNull()) << "dropped with the queue";
    EXPECT_FALSE(mgr().isRunning());
    EXPECT_FALSE(core().client()->isStarted()) << "kept, stopped, until the next start";
    EXPECT_EQ(core().connectionStatusMgr(), nullptr);
    EXPECT_EQ(core().publicAnnouncementSubscriptionMgr(), nullptr);
    EXPECT_EQ(ResourceMgr::instance().countOf(repoKey), 0);
    EXPECT_EQ(service().ringtoneVibrationMgr(), nullptr);
    // Waiting for the disconnect first gives the next check its meaning: before the connection has
    // ended, a missing UNSUBSCRIBE could just be one that has not arrived yet.
    ASSERT_TRUE(broker.waitForLog(QStringLiteral("disconnected")));
    EXPECT_FALSE(broker.logText().contains(QStringLiteral("Received UNSUBSCRIBE")))
        << "the stopped client only forgets its topics";

    // Stopping a stopped service does nothing.
    QCoro::waitFor(mgr().stop());
    EXPECT_FALSE(mgr().isRunning());
}

TEST_F(NotificationServiceTest, ASecondSessionGetsNewPartsOnTheSameStreams)
{
    startApp(brokerUrl());
    ASSERT_TRUE(mgr().isRunning());
    bool announced = false;
    // Listening starts in the first session and is not renewed after the restart, so the
    // announcement published at the end can only be heard if both sessions feed the same stream.
    const StreamSubscription announcements = mgr().notificationService().onPublicAnnouncement().listen(
        [&](const PublicAnnouncementTopicData &) { announced = true; });
    ASSERT_TRUE(broker.waitForSubscription(announcementTopic));
    // Addresses of parts already destroyed may come back, so the old client
    // is marked and the other parts are seen gone rather than compared.
    const QPointer<NotificationMqttClient> firstClient = core().client();
    ASSERT_NE(firstClient, nullptr);
    firstClient->setObjectName(QStringLiteral("first session's"));
    QCoro::waitFor(mgr().stop());
    // With these parts seen as null between the sessions, finding them non-null after the next
    // start proves they were built anew.
    ASSERT_EQ(core().connectionStatusMgr(), nullptr);
    ASSERT_EQ(core().publicAnnouncementSubscriptionMgr(), nullptr);
    ASSERT_EQ(service().ringtoneVibrationMgr(), nullptr);
    ASSERT_EQ(service().notifier(), nullptr);
    QCoro::waitFor(mgr().start());
    ASSERT_NE(core().client(), nullptr);
    EXPECT_NE(core().client()->objectName(), QStringLiteral("first session's")) << "a client of its own";
    EXPECT_TRUE(core().client()->isStarted());
    EXPECT_TRUE(waitFor([&] { return firstClient.isNull(); })) << "the first one retired";
    EXPECT_NE(core().connectionStatusMgr(), nullptr);
    EXPECT_NE(core().publicAnnouncementSubscriptionMgr(), nullptr);
    EXPECT_NE(service().ringtoneVibrationMgr(), nullptr);
    EXPECT_NE(service().notifier(), nullptr);
    EXPECT_EQ(ResourceMgr::instance().countOf(repoKey), 1);
    // The new session loads its announcement locations again (not awaited by
    // the start) and its client subscribes them anew.
    EXPECT_TRUE(waitFor([&] { return app.backend.count("GET", "/topology/myannouncements") == 2; }));
    // The first session's subscription already counts as one, so waiting for the topic merely to
    // be subscribed would succeed at once. A count of 2 needs the second client.
    ASSERT_TRUE(waitFor([&] { return broker.subscriptionCount(announcementTopic) >= 2; }));

    // A second start while running holds nothing twice.
    QCoro::waitFor(mgr().start());
    EXPECT_EQ(ResourceMgr::instance().countOf(repoKey), 1);
    EXPECT_EQ(core().client()->isStarted(), true);

    testsupport::MqttTestClient publisher;
    ASSERT_TRUE(publisher.connectAndWait(broker));
    // The second session's client feeds the streams listened to before it.
    ASSERT_TRUE(publisher.publishAndWait(announcementTopic,
                                         QByteArray::fromStdString(testsupport::myNotification("p2").dump())));
    EXPECT_TRUE(waitFor([&] { return announced; }));
    QCoro::waitFor(mgr().stop());
}

TEST_F(NotificationServiceTest, WithTheBrokerUnreachableTheStartReturnsAfterAboutASecondAndTheStatusShowsIt)
{
    startApp(QStringLiteral("tcp://127.0.0.1:1"));
    // The start-up has already made one attempt. Stopping it lets the clock measure one whole
    // start on its own.
    QCoro::waitFor(mgr().stop());
    QElapsedTimer clock;
    clock.start();
    QCoro::waitFor(mgr().start());
    const qint64 took = clock.elapsed();
    // The bounds bracket a wait of about one second: under 900 ms the start did not wait for the
    // connection, and at 2500 ms or more it waited too long for a session that must work without
    // the broker.
    EXPECT_GE(took, 900);
    EXPECT_LT(took, 2500);
    EXPECT_TRUE(mgr().isRunning());
    EXPECT_EQ(ResourceMgr::instance().countOf(repoKey), 1) << "the lists load through REST all the same";
    EXPECT_TRUE(waitFor([&] {
        return mgr().notificationService().connectionStateListenable().value().disconnectedServices.contains(
            SystemServiceType::mqtt);
    }));
    QCoro::waitFor(mgr().stop());
}

TEST_F(NotificationServiceTest, ANotificationWaitingAtTheBrokerWhenTheSessionStartsIsAlerted)
{
    testsupport::MqttTestClient publisher;
    ASSERT_TRUE(publisher.connectAndWait(broker));
    // Handed over the moment the client subscribes, while the start still runs.
    ASSERT_TRUE(publisher.publishAndWait(QStringLiteral("user/nurse.one/notification/new"),
                                         QByteArray::fromStdString(testsupport::myNotification("w1", "Waiting").dump()),
                                         1, true));
    // A ringtone queue slow to set up: the notification is there before it.
    app.env.audioSetupDelayMs = 300;
    startApp(brokerUrl());
    ASSERT_TRUE(mgr().isRunning());
    // Exactly one receipt is expected: the notification that came before the queue was ready must
    // be neither lost nor handled twice.
    EXPECT_TRUE(waitFor([&] { return app.backend.count("POST", "/notifications/w1/updates") == 1; }));
    EXPECT_TRUE(waitFor([&] {
        const auto &shown = app.env.localNotifications->shown;
        return std::any_of(shown.cbegin(), shown.cend(), [](const auto &s) { return s.title == QStringLiteral("Waiting"); });
    }));
    EXPECT_TRUE(service().notifier()->isPending(QStringLiteral("w1")));
    QCoro::waitFor(mgr().stop());
}

TEST_F(NotificationServiceTest, ReceiptsThatFailedWhileTheBackEndWasDownReachItOnceItIsBack)
{
    startApp(brokerUrl());
    ASSERT_TRUE(mgr().isRunning());
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("user/nurse.one/notification/new")));
    testsupport::MqttTestClient publisher;
    ASSERT_TRUE(publisher.connectAndWait(broker));
    // Failures are counted through the log, since a stopped back end records no requests. One
    // message per failed attempt gives at least 3 for the three ids.
    const auto failedReceipts = [&] {
        int n = 0;
        for (const auto &r : app.env.logger->records)
            n += r.message.startsWith(QStringLiteral("Failed to update notification status to delivered."));
        return n;
    };

    // Set before the back end stops, so that once it returns the repeated receipts get 200, while
    // other requests without an answer of their own get 404.
    app.backend.setFallback([](const testsupport::FakeRequest &r) {
        return FakeAnswer::statusOnly(r.method == "POST" && r.path.endsWith("/updates") ? 200 : 404);
    });
    // Only HTTP goes down. The broker keeps running, so the notifications still arrive and their
    // receipts fail.
    app.backend.stop();
    const QStringList ids{"o1", "o2", "o3"};
    for (const QString &id : ids)
        ASSERT_TRUE(publisher.publishAndWait(QStringLiteral("user/nurse.one/notification/new"),
                                             QByteArray::fromStdString(testsupport::myNotification(id, id).dump())));
    ASSERT_TRUE(waitFor([&] { return failedReceipts() >= 3; }, 5000));
    EXPECT_EQ(service().notifier()->receiptsAwaitingRetry(), 3);

    ASSERT_TRUE(app.backend.start());
    for (const QString &id : ids)
        EXPECT_TRUE(waitFor([&] { return app.backend.count("POST", "/notifications/" + id.toUtf8() + "/updates") == 1; },
                            8000))
            << id.toStdString();
    EXPECT_TRUE(waitFor([&] { return service().notifier()->receiptsAwaitingRetry() == 0; }));
    QCoro::waitFor(mgr().stop());
}

TEST_F(NotificationServiceTest, AReceiptThatMetAnExpiredTokenWhileTheRefreshFailedForAMomentReachesTheServer)
{
    // The stored access token has expired; the first refresh meets a server
    // in trouble, the next one works.
    app.backend.on("POST", "/notifications/r1/updates", [](const testsupport::FakeRequest &r) {
        // Only the token from the second refresh is accepted. The receipt first gets 401, the
        // refresh it causes gets 503, and a later attempt refreshes again, obtains access-2 and
        // gets 200.
        return r.header("authorization") == "Bearer access-2" ? FakeAnswer::statusOnly(200)
                                                               : FakeAnswer::text("token expired", 401);
    });
    // The back end keeps the handler beyond the end of the test body, so the counter is shared
    // with it rather than captured by reference.
    const auto refreshes = std::make_shared<int>(0);
    app.backend.on("POST", "/auth/refresh", [refreshes](const testsupport::FakeRequest &) {
        return ++*refreshes == 1 ? FakeAnswer::text("busy", 503)
                                : FakeAnswer::json(R"({"refreshToken":"refresh-2","accessToken":"access-2"})");
    });
    startApp(brokerUrl());
    ASSERT_TRUE(mgr().isRunning());
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("user/nurse.one/notification/new")));
    testsupport::MqttTestClient publisher;
    ASSERT_TRUE(publisher.connectAndWait(broker));

    ASSERT_TRUE(publisher.publishAndWait(QStringLiteral("user/nurse.one/notification/new"),
                                         QByteArray::fromStdString(testsupport::myNotification("r1", "r1").dump())));

    // Requests answered with 401 are recorded too, so the total would not show a delivery. The
    // token in the header does.
    const auto delivered = [&] {
        for (const auto &r : app.backend.requestsTo("POST", "/notifications/r1/updates"))
            if (r.header("authorization") == "Bearer access-2")
                return true;
        return false;
    };
    EXPECT_TRUE(waitFor(delivered, 8000));
    EXPECT_EQ(*refreshes, 2);
    EXPECT_TRUE(waitFor([&] { return service().notifier()->receiptsAwaitingRetry() == 0; }));
    // The 503 was a passing failure of the server and must not end the session as a rejected
    // refresh token might.
    EXPECT_TRUE(AuthenticationMgr::instance().isSignedIn());
    QCoro::waitFor(mgr().stop());
}

TEST_F(NotificationServiceTest, AnAnnouncementHeardWhileTheSessionStartsIsAlertedOnceItRuns)
{
    startApp(brokerUrl());
    // Makes sure the first session's subscription is counted before it stops, so that the count of
    // 2 below stands for the second session.
    ASSERT_TRUE(broker.waitForSubscription(announcementTopic));
    QCoro::waitFor(mgr().stop());
    // The next session's ringtone queue is set up only when the test says,
    // so its notifier does not exist yet when the announcement comes.
    app.env.audioSetupHold = std::make_shared<Completer<bool>>();
    // A failed ASSERT returns early. The guard then still releases the held setup, so the start is
    // not left suspended on it.
    const auto setUp = qScopeGuard([this] { app.env.audioSetupHold->complete(true); });
    std::vector<bool> heardWithoutNotifier;
    // Records for each announcement whether the notifier was missing at that moment. The single
    // true expected below proves that the early case really happened.
    const StreamSubscription heard = mgr().notificationService().onPublicAnnouncement().listen(
        [&](const PublicAnnouncementTopicData &) { heardWithoutNotifier.push_back(service().notifier() == nullptr); });
    // A QCoro task begins running when it is called, so the start proceeds up to the held audio
    // setup while the test goes on working with the event loop.
    QCoro::Task<void> starting = mgr().start();
    ASSERT_TRUE(waitFor([&] { return broker.subscriptionCount(announcementTopic) >= 2; }));
    testsupport::MqttTestClient publisher;
    ASSERT_TRUE(publisher.connectAndWait(broker));
    ASSERT_TRUE(publisher.publishAndWait(
        announcementTopic, QByteArray::fromStdString(testsupport::myNotification("p1", "Code blue").dump())));
    ASSERT_TRUE(waitFor([&] { return !heardWithoutNotifier.empty(); }));
    EXPECT_EQ(heardWithoutNotifier, std::vector<bool>{true});

    app.env.audioSetupHold->complete(true);
    QCoro::waitFor(std::move(starting));
    EXPECT_TRUE(waitFor([&] {
        const auto &shown = app.env.localNotifications->shown;
        return std::any_of(shown.cbegin(), shown.cend(), [](const auto &s) { return s.title == QStringLiteral("Code blue"); });
    }));
    QCoro::waitFor(mgr().stop());
}

TEST_F(NotificationServiceTest, TheBrokersLossHeardWhileTheSessionStartsShowsTheBannerOnceItRuns)
{
    startApp(brokerUrl());
    QCoro::waitFor(mgr().stop());
    // Clears what the first session may have left, so a banner shown later comes from the start
    // under test.
    BannerStatusHelper::instance().isConnectionLost.setValue(false);
    broker.stop();
    app.env.audioSetupHold = std::make_shared<Completer<bool>>();
    const auto setUp = qScopeGuard([this] { app.env.audioSetupHold->complete(true); });
    QCoro::Task<void> starting = mgr().start();
    // Heard before the notifier exists.
    ASSERT_TRUE(waitFor([&] {
        return mgr().notificationService().connectionStateListenable().value().disconnectedServices.contains(
            SystemServiceType::mqtt);
    }));
    // The status has changed but nobody can show it yet. If the notifier already existed, the test
    // would pass without covering the early status.
    ASSERT_EQ(service().notifier(), nullptr);
    EXPECT_FALSE(BannerStatusHelper::instance().isConnectionLost.value());

    app.env.audioSetupHold->complete(true);
    QCoro::waitFor(std::move(starting));
    // At once: the next status may be long in coming.
    EXPECT_TRUE(BannerStatusHelper::instance().isConnectionLost.value());
    QCoro::waitFor(mgr().stop());
}

TEST_F(NotificationServiceTest, AStopDuringTheStartWaitsForItThenUndoesIt)
{
    startApp(QStringLiteral("tcp://127.0.0.1:1"));
    QCoro::waitFor(mgr().stop());
    QElapsedTimer clock;
    clock.start();
    QCoro::Task<void> starting = mgr().start();
    // The manager reports running as soon as the start begins, not when it completes.
    EXPECT_TRUE(mgr().isRunning());
    QCoro::waitFor(mgr().stop());
    EXPECT_GE(clock.elapsed(), 900) << "the stop waited for the start";
    // Collects the task, which the stop has already waited for. The checks after it show that the
    // finished start did not bring the session back.
    QCoro::waitFor(std::move(starting));
    EXPECT_FALSE(mgr().isRunning());
    EXPECT_EQ(ResourceMgr::instance().countOf(repoKey), 0);
    EXPECT_EQ(core().connectionStatusMgr(), nullptr);
    EXPECT_FALSE(core().client()->isStarted());
}

} // namespace

#include "api/wire/UpdateStatusRecords.h"
#include "api/wire/WireBase64.h"
#include "app/messages/BannerStatusHelper.h"
#include "app/routing/NavigationMgr.h"
#include "app/window/DesktopWindowMgr.h"
#include "core/SubscriptionGroup.h"
#include "pipeline/AlarmingNotificationIdProvider.h"
#include "pipeline/NotificationServiceMgr.h"
#include "pipeline/RingtoneVibrationMgr.h"
#include "pipeline/SoundStorage.h"
#include "platform/FreedesktopNotifications.h"
#include "platform/LocalNotificationPluginWrapper.h"
#include "repositories/UserNotificationsRepo.h"
#include "support/BrokerLauncher.h"
#include "support/EventLoopFlush.h"
#include "support/FakeNotificationServer.h"
#include "support/MqttTestClient.h"
#include "support/PulseAudioLauncher.h"
#include "support/RouterProbe.h"
#include "support/ServerBackedApp.h"
#include "support/SoundFixtureFiles.h"
#include "support/UserNotificationsAnswer.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QHash>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using testsupport::FakeAnswer;
using testsupport::FakeNotificationServer;
using testsupport::waitFor;

const QString me = QStringLiteral("nurse.one");
const QString newTopic = QStringLiteral("user/nurse.one/notification/new");
const QString updateTopic = QStringLiteral("api/locations/room-302/notification/update");
// The lists the back end answers place every notification in room 301.
const QString listedUpdateTopic = QStringLiteral("api/locations/room-301/notification/update");

nlohmann::ordered_json alerting(const QString &id, int level = 0, bool fullScreen = false)
{
    nlohmann::ordered_json n = testsupport::myNotification(id, QStringLiteral("Call ") + id);
    n["level"] = level;
    n["alert"] = {{"priority", 5}, {"minVol", 80}, {"mode", fullScreen ? 1 : 0}, {"unlock", fullScreen}};
    return n;
}

// The longest the event loop went without running a 10 ms timer, from start
// until stop.
class LoopStallMeter
{
public:
    void start()
    {
        _since.start();
        _longest = 0;
        _tick.setInterval(10);
        QObject::connect(&_tick, &QTimer::timeout, [this] {
            _longest = std::max(_longest, _since.restart());
        });
        _tick.start();
    }
    qint64 stop()
    {
        _tick.stop();
        return std::max(_longest, _since.elapsed());
    }

private:
    QTimer _tick;
    QElapsedTimer _since;
    qint64 _longest = 0;
};

// A signed-in session against every real peer: mosquitto, the fake back end
// over HTTP, a notification server on a private bus and a private pulseaudio
// whose null sink the alerts play to.
class NotifierEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        pulse = testsupport::PulseAudioLauncher::shared(&why);
        KORIMBA_SKIP_WITHOUT_PULSEAUDIO(pulse, why);
        KORIMBA_SKIP_WITHOUT_NOTIFICATION_BUS(toasts);
        if (withoutToastServer)
            toasts.release();
        ASSERT_TRUE(pulse->setDefaultSinkVolumePercent(50));
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();

        auto service = std::make_shared<FreedesktopNotifications>(toasts.clientBus());
        app.env.toastService = std::make_shared<LocalNotificationPluginWrapper>(service);
        app.env.platformAudio = true;
        auto &backend = app.backend;
        ASSERT_TRUE(backend.listen());
        backend.on("GET", "/notifications/my", [this](const testsupport::FakeRequest &) {
            if (notificationServiceDown)
                return FakeAnswer::dropConnection();
            return FakeAnswer::json(testsupport::userNotificationsAnswer(serverActive, serverAccepted));
        });
        backend.on("GET", "/notifications/sync", [this](const testsupport::FakeRequest &) {
            if (notificationServiceDown)
                return FakeAnswer::dropConnection();
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (const QString &id : std::as_const(serverAlerting))
                list.push_back(alerting(id, serverLevels.value(id)));
            return FakeAnswer::json(QByteArray::fromStdString(list.dump())).after(syncAnswerDelayMs);
        });
        backend.setFallback([this](const testsupport::FakeRequest &r) {
            if (r.method == "POST" && r.path.endsWith("/updates"))
                return FakeAnswer::statusOnly(r.path.contains(refusedReceipt) ? 500 : 200);
            return FakeAnswer::statusOnly(404);
        });
        // Sound 1, which every alert without a sound of its own plays.
        const std::string data = WireBase64::encode(testsupport::wavTone(8000, 800).toStdString());
        backend.on("GET", "/sounds/lastUpdateId", FakeAnswer::text("s1"));
        backend.on("GET", "/sounds",
                   FakeAnswer::json(R"({"updateId":"s1","sounds":[{"id":1,"name":"Long","version":1},)"
                                    R"({"id":2,"name":"Chime","version":1}]})"));
        backend.on("GET", "/sounds/1", FakeAnswer::json(QByteArray::fromStdString(
                                           nlohmann::ordered_json{{"id", 1}, {"name", "Long"}, {"version", 1}, {"data", data}}.dump())));
        // Sound 2 is an MP3, which the media player plays.
        const std::string mp3 = WireBase64::encode(testsupport::mp3Silence(3000).toStdString());
        backend.on("GET", "/sounds/2", FakeAnswer::json(QByteArray::fromStdString(
                                           nlohmann::ordered_json{{"id", 2}, {"name", "Chime"}, {"version", 1}, {"data", mp3}}.dump())));

        ASSERT_TRUE(app.startSignedIn(me, QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port())));
        ASSERT_TRUE(NotificationServiceMgr::instance().isRunning());
        ASSERT_TRUE(broker.waitForSubscription(newTopic));
        ASSERT_TRUE(waitFor([] { return QCoro::waitFor(SoundStorage::instance().getAudioSound(1)).has_value(); }, 5000));
        ASSERT_TRUE(waitFor([] { return QCoro::waitFor(SoundStorage::instance().getAudioSound(2)).has_value(); }, 5000));
        ASSERT_TRUE(publisher.connectAndWait(broker));
        clock.start();
        alarming.add(AlarmingNotificationIdProvider::instance().alarmingNotificationStream().listen(
            [this](const std::optional<QString> &id) {
                rang << id.value_or(QStringLiteral("-"));
                rangAt << clock.elapsed();
            }));
        notifications = UserNotificationsRepo::acquire();
    }

    void TearDown() override
    {
        alarming.dispose();
        if (notifications)
            notifications->release();
    }

    bool publish(const QString &topic, const nlohmann::ordered_json &json)
    {
        return publisher.publishAndWait(topic, QByteArray::fromStdString(json.dump()));
    }
    bool deliver(const QString &id, int level = 0, bool fullScreen = false)
    {
        serverActive << id;
        return publish(newTopic, alerting(id, level, fullScreen));
    }
    bool update(const QString &id, HistoryNotificationStatus status, const QString &topic = updateTopic)
    {
        const MyNotificationUpdateDto u{.id = id.toStdString(), .status = status, .time = WireDateTime::utc(0),
                                        .source = StatusUpdateSource::user, .sourceId = me.toStdString()};
        return publish(topic, u.toJson());
    }
    int receipts(const QString &id) const
    {
        int n = 0;
        for (const auto &r : app.backend.requestsTo("POST", "/notifications/" + id.toUtf8() + "/updates"))
            n += r.query == "newStatus=4";
        return n;
    }
    // The summaries the notification server shows now.
    QStringList onDesk() const
    {
        QStringList summaries;
        QSet<uint> seen;
        for (const auto &n : toasts.notified) {
            if (!seen.contains(n.id) && !toasts.closed.contains(n.id))
                summaries << n.summary;
            seen.insert(n.id);
        }
        return summaries;
    }
    std::optional<QString> ringing() const { return AlarmingNotificationIdProvider::instance().notificationId(); }
    bool volumeNear(double share) const
    {
        const auto v = pulse->defaultSinkVolume();
        return v && std::abs(*v - share) < 0.03;
    }
    bool waitForListed(const QString &id, bool accepted = false) const
    {
        return waitFor([&] {
            const auto &state = notifications->notificationsState.value();
            if (!state.hasData())
                return false;
            return accepted ? state.data()->acceptedNotifications().contains(id) : state.data()->activeNotifications().contains(id);
        });
    }
    bool waitForUpdateSubscription() const { return broker.waitForSubscription(updateTopic, 5000); }
    qsizetype syncs() const { return app.backend.count("GET", "/notifications/sync"); }
    // The notification service started: every client syncs.
    bool announceServiceStarted()
    {
        return publish(QStringLiteral("system"), nlohmann::ordered_json{{"service", 1}, {"updateType", 0}});
    }

    testsupport::PulseAudioLauncher *pulse = nullptr;
    FakeNotificationServer toasts;
    testsupport::BrokerLauncher broker;
    testsupport::ServerBackedApp app;
    testsupport::MqttTestClient publisher;
    std::shared_ptr<UserNotificationsRepo> notifications;
    SubscriptionGroup alarming;
    // Each alarming id ("-" for none) and when it came, in ms.
    QStringList rang;
    QList<qint64> rangAt;
    QElapsedTimer clock;
    // What the server says of the user's notifications.
    QStringList serverActive;
    QStringList serverAccepted;
    QStringList serverAlerting;
    // The escalation level of an alerting one, 0 when not given.
    QHash<QString, int> serverLevels;
    QByteArray refusedReceipt = "/no-such-notification/";
    // Its lists and its sync refuse every connection.
    bool notificationServiceDown = false;
    int syncAnswerDelayMs = 0;
    // The bus without its notification server, from the start on.
    bool withoutToastServer = false;
};

class NotifierWithoutToastServerTest : public NotifierEndToEndTest
{
protected:
    void SetUp() override
    {
        withoutToastServer = true;
        NotifierEndToEndTest::SetUp();
    }
};

TEST_F(NotifierEndToEndTest, ANotificationIsConfirmedOncePerLevelRingsLoudEnoughShowsAndEndsSilently)
{
    ASSERT_TRUE(deliver("n1"));
    ASSERT_TRUE(deliver("n1")) << "a duplicate";
    ASSERT_TRUE(waitFor([&] { return ringing() == QStringLiteral("n1"); }));
    ASSERT_TRUE(waitFor([&] { return onDesk() == QStringList{"Call n1"}; })) << onDesk().join(", ").toStdString();
    EXPECT_TRUE(waitFor([&] { return volumeNear(0.8); })) << "raised to the alert's minimum volume";
    EXPECT_TRUE(waitFor([&] { return pulse->playingStreamCount() > 0; }));
    ASSERT_TRUE(deliver("n1", 1)) << "the next escalation level";
    ASSERT_TRUE(waitFor([&] { return receipts("n1") == 2; }));
    ASSERT_TRUE(waitFor([&] { return onDesk().size() == 2; }));
    EXPECT_EQ(receipts("n1"), 2);

    ASSERT_TRUE(waitForListed("n1"));
    ASSERT_TRUE(waitForUpdateSubscription());
    serverActive.clear();
    ASSERT_TRUE(update("n1", HistoryNotificationStatus::ended));
    EXPECT_TRUE(waitFor([&] { return onDesk().isEmpty(); }, 5000)) << onDesk().join(", ").toStdString();
    EXPECT_TRUE(waitFor([&] { return !ringing().has_value(); }));
    EXPECT_TRUE(waitFor([&] { return volumeNear(0.5); })) << "given back";
    EXPECT_EQ(rang.filter(QStringLiteral("n1")).size(), 1) << "the level queued behind went with it: " << rang.join(", ").toStdString();
}

TEST_F(NotifierEndToEndTest, FullScreenGoesToTheViewARefusedReceiptStillAlertsAcceptanceSilencesAndATapOpens)
{
    testsupport::RouterProbe probe(NavigationMgr::instance().router());
    // The nurse minimised the window: the full-screen alert brings it back.
    QQuickWindow window;
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.showMinimized();
    DesktopWindowMgr::instance().attachWindow(&window);
    const auto detach = qScopeGuard([] { DesktopWindowMgr::instance().attachWindow(nullptr); });
    ASSERT_TRUE(deliver("f1", 0, true));
    ASSERT_TRUE(waitFor([&] { return probe.location().startsWith(QStringLiteral("/fullscreen")); }));
    EXPECT_EQ(probe.location(), QStringLiteral("/fullscreen?notificationId=f1&unlockDevice=true"));
    EXPECT_FALSE(window.windowStates() & Qt::WindowMinimized);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(waitFor([&] { return window.isActive(); })) << "the window asks for the focus";
    EXPECT_TRUE(waitFor([&] { return ringing() == QStringLiteral("f1"); }));
    EXPECT_TRUE(waitFor([&] { return receipts("f1") == 1; }));
    EXPECT_TRUE(toasts.notified.isEmpty());

    refusedReceipt = "/b1/";
    ASSERT_TRUE(deliver("b1"));
    ASSERT_TRUE(waitFor([&] { return onDesk() == QStringList{"Call b1"}; })) << onDesk().join(", ").toStdString();
    EXPECT_TRUE(waitFor([&] {
        return std::any_of(app.env.logger->records.cbegin(), app.env.logger->records.cend(), [](const auto &r) {
            return r.message.startsWith(QStringLiteral("Failed to update notification status to delivered."));
        });
    }));

    // Accepted here: f1 stops and b1, queued behind it, rings next.
    ASSERT_TRUE(waitForListed("f1"));
    ASSERT_TRUE(waitForUpdateSubscription());
    serverActive.removeAll(QStringLiteral("f1"));
    serverAccepted << QStringLiteral("f1");
    ASSERT_TRUE(update("f1", HistoryNotificationStatus::accepted));
    EXPECT_TRUE(waitForListed("f1", true));
    EXPECT_TRUE(waitFor([&] { return ringing() == QStringLiteral("b1"); })) << rang.join(", ").toStdString();

    toasts.click(toasts.notified.at(0).id);
    EXPECT_TRUE(waitFor([&] { return probe.location().startsWith(QStringLiteral("/notifications/b1")); }))
        << probe.location().toStdString();
    EXPECT_EQ(probe.location(), QStringLiteral("/notifications/b1?type=simpletext&unlockDevice=false&isUserAction=true"));
}

// The sound server stops answering while alerts come in: one whose sound is an
// MP3 (the media player's road) and one whose sound is a WAVE file (straight
// to the server). Each is confirmed and shown at once, the program never
// freezes while their sounds fail, and once the server answers again a later
// alert is heard.
TEST_F(NotifierEndToEndTest, AHungSoundServerHoldsUpNeitherTheReceiptNorTheToastNorTheProgram)
{
    const auto withSound = [](const QString &id, int sound) {
        nlohmann::ordered_json n = alerting(id);
        n["alert"]["tone"] = sound;
        return n;
    };
    LoopStallMeter loop;
    ASSERT_TRUE(pulse->pauseFor(60000));
    loop.start();
    for (const auto &[id, sound] : {std::pair{QStringLiteral("mp3"), 2}, std::pair{QStringLiteral("wav"), 1}}) {
        SCOPED_TRACE(id.toStdString());
        serverActive << id;
        QElapsedTimer sent;
        sent.start();
        ASSERT_TRUE(publish(newTopic, withSound(id, sound)));
        EXPECT_TRUE(waitFor([&] { return receipts(id) == 1 && onDesk().contains(QStringLiteral("Call ") + id); }, 5000));
        // Well within the sound's own limits (seconds), which it must not wait for.
        EXPECT_LT(sent.elapsed(), 1000) << "confirmed and shown only after " << sent.elapsed() << " ms";
    }
    // Both sounds fail in turn and the queue moves past them.
    EXPECT_TRUE(waitFor([&] { return rang.contains(QStringLiteral("wav")) && !ringing(); }, 40000))
        << rang.join(", ").toStdString();
    ASSERT_TRUE(pulse->resume());
    EXPECT_LT(loop.stop(), 100) << "the event loop stalled";

    const int streams = pulse->playingStreamCount();
    serverActive << QStringLiteral("later");
    ASSERT_TRUE(publish(newTopic, withSound(QStringLiteral("later"), 2)));
    EXPECT_TRUE(waitFor([&] { return ringing() == QStringLiteral("later"); }));
    EXPECT_TRUE(waitFor([&] { return pulse->playingStreamCount() > streams; }, 10000)) << "the later alert is heard";
}

TEST_F(NotifierEndToEndTest, ALongOutageSoundsTheAlarmAndTheReconnectCatchesUpWithTheServer)
{
    ASSERT_TRUE(deliver("p1"));
    ASSERT_TRUE(waitFor([&] { return onDesk() == QStringList{"Call p1"}; }));
    ASSERT_TRUE(waitForListed("p1"));
    auto &service = dynamic_cast<NotificationService &>(NotificationServiceMgr::instance().notificationService());
    EXPECT_FALSE(BannerStatusHelper::instance().isConnectionLost.value());

    broker.stop();
    EXPECT_TRUE(waitFor([&] { return BannerStatusHelper::instance().isConnectionLost.value(); }));
    // Meanwhile m1 arrives on the server and p1 ends there.
    serverActive = QStringList{"m1"};
    serverAlerting = QStringList{"m1"};
    // After p1's sound (8 s), which is never cut short.
    ASSERT_TRUE(waitFor([&] { return rang.contains(RingtoneVibrationMgr::disconnectAlarmId); }, 13000))
        << rang.join(", ").toStdString();
    const qsizetype p1 = rang.indexOf(QStringLiteral("p1"));
    ASSERT_GE(p1, 0);
    ASSERT_GT(rang.size(), p1 + 2);
    EXPECT_EQ(rang.mid(p1, 3), (QStringList{"p1", "-", RingtoneVibrationMgr::disconnectAlarmId}))
        << rang.join(", ").toStdString();
    EXPECT_GE(rangAt.at(p1 + 1) - rangAt.at(p1), 7500) << "p1 rang its whole tone";
    EXPECT_TRUE(waitFor([&] { return onDesk().contains(QStringLiteral("Disconnected")); }));

    const qsizetype syncsBefore = syncs();
    ASSERT_TRUE(broker.restart());
    // The client tries again every 7 seconds.
    ASSERT_TRUE(waitFor([&] { return syncs() == syncsBefore + 1; }, 10000));
    EXPECT_TRUE(waitFor([&] { return !BannerStatusHelper::instance().isConnectionLost.value(); }));
    EXPECT_TRUE(waitFor([&] { return receipts("m1") == 1; }));
    EXPECT_TRUE(waitFor([&] { return rang.contains(QStringLiteral("m1")); })) << rang.join(", ").toStdString();
    EXPECT_TRUE(waitFor([&] { return onDesk().contains(QStringLiteral("Call m1")) && !onDesk().contains(QStringLiteral("Call p1")); }))
        << onDesk().join(", ").toStdString();
    EXPECT_TRUE(service.notifier()->isPending(QStringLiteral("m1")));
    EXPECT_FALSE(service.notifier()->isPending(QStringLiteral("p1")));
}

TEST_F(NotifierEndToEndTest, ANotificationTheSyncDeliveredRingsOnceMoreOnlyAtItsNextLevel)
{
    broker.stop();
    ASSERT_TRUE(waitFor([&] { return BannerStatusHelper::instance().isConnectionLost.value(); }));
    // Sent during the outage: the sync brings it first, the broker its copy later.
    serverActive = QStringList{"s1"};
    serverAlerting = QStringList{"s1"};
    serverLevels.insert(QStringLiteral("s1"), 2);
    const qsizetype syncsBefore = syncs();
    ASSERT_TRUE(broker.restart());
    ASSERT_TRUE(waitFor([&] { return syncs() == syncsBefore + 1; }, 10000));
    ASSERT_TRUE(waitFor([&] { return receipts("s1") == 1; }));
    ASSERT_TRUE(waitFor([&] { return onDesk() == QStringList{"Call s1"}; })) << onDesk().join(", ").toStdString();
    ASSERT_TRUE(publisher.connectAndWait(broker));

    // The broker's copy at the same level, the next level, then another one:
    // in order on one connection, so both of s1's have been judged once s2
    // has been receipted.
    ASSERT_TRUE(publish(newTopic, alerting("s1", 2)));
    ASSERT_TRUE(publish(newTopic, alerting("s1", 3)));
    ASSERT_TRUE(publish(newTopic, alerting("s2")));
    const auto shownS1 = [&] {
        return std::count_if(toasts.notified.cbegin(), toasts.notified.cend(),
                             [](const auto &n) { return n.summary == QStringLiteral("Call s1"); });
    };
    ASSERT_TRUE(waitFor([&] { return receipts("s2") == 1 && receipts("s1") >= 2 && shownS1() >= 2; }));
    // A receipt sent before s2's may still be on its way.
    waitFor([&] { return receipts("s1") > 2 || shownS1() > 2; }, 1000);
    EXPECT_EQ(receipts("s1"), 2);
    EXPECT_EQ(shownS1(), 2);
}

TEST_F(NotifierEndToEndTest, ANotificationAcceptedThenResetOnTheServerAlertsAgainWhenTheSyncListsIt)
{
    ASSERT_TRUE(deliver("r1"));
    ASSERT_TRUE(waitFor([&] { return onDesk() == QStringList{"Call r1"}; })) << onDesk().join(", ").toStdString();
    ASSERT_TRUE(waitFor([&] { return ringing() == QStringLiteral("r1"); }));
    ASSERT_TRUE(waitForListed("r1"));
    ASSERT_TRUE(waitForUpdateSubscription());

    // Accepted here: the ring and the toast end.
    serverActive.clear();
    serverAccepted = QStringList{"r1"};
    ASSERT_TRUE(update("r1", HistoryNotificationStatus::accepted));
    ASSERT_TRUE(waitForListed("r1", true));
    ASSERT_TRUE(waitFor([&] { return onDesk().isEmpty() && !ringing().has_value(); })) << onDesk().join(", ").toStdString();

    // Reset on the server, where it alerts again.
    serverAccepted.clear();
    serverActive = QStringList{"r1"};
    serverAlerting = QStringList{"r1"};
    ASSERT_TRUE(update("r1", HistoryNotificationStatus::reset));
    ASSERT_TRUE(waitFor([&] {
        const auto &state = notifications->notificationsState.value();
        return state.hasData() && !state.data()->acceptedNotifications().contains(QStringLiteral("r1"));
    }));
    // The notification service started: the sync lists it.
    const qsizetype syncsBefore = syncs();
    ASSERT_TRUE(announceServiceStarted());
    ASSERT_TRUE(waitFor([&] { return syncs() == syncsBefore + 1; }));
    EXPECT_TRUE(waitFor([&] { return receipts("r1") == 2; }));
    EXPECT_TRUE(waitFor([&] { return rang.filter(QStringLiteral("r1")).size() == 2; })) << rang.join(", ").toStdString();
    EXPECT_TRUE(waitFor([&] { return onDesk() == QStringList{"Call r1"}; })) << onDesk().join(", ").toStdString();
}

TEST_F(NotifierEndToEndTest, ASyncRefusedAfterTheReconnectIsAskedAgainUntilAnsweredAndTheListLoadsWithIt)
{
    ASSERT_TRUE(waitFor([&] { return notifications->notificationsState.value().hasData(); }));
    broker.stop();
    ASSERT_TRUE(waitFor([&] { return BannerStatusHelper::instance().isConnectionLost.value(); }));
    // m1 arrives on the server during the outage; the broker comes back
    // before the notification service does.
    serverActive = QStringList{"m1"};
    serverAlerting = QStringList{"m1"};
    notificationServiceDown = true;
    const qsizetype syncsBefore = syncs();
    ASSERT_TRUE(broker.restart());
    ASSERT_TRUE(waitFor([&] { return syncs() >= syncsBefore + 2; }, 15000)) << "asked again after the refusal";
    ASSERT_TRUE(waitFor([&] { return notifications->notificationsState.value().hasError(); }));
    EXPECT_FALSE(rang.contains(QStringLiteral("m1")));

    notificationServiceDown = false;
    EXPECT_TRUE(waitFor([&] { return receipts("m1") == 1; }, 15000));
    EXPECT_TRUE(waitFor([&] { return rang.contains(QStringLiteral("m1")); })) << rang.join(", ").toStdString();
    EXPECT_TRUE(waitFor([&] { return onDesk().contains(QStringLiteral("Call m1")); }));
    EXPECT_TRUE(waitForListed("m1"));
    EXPECT_TRUE(waitFor([&] { return !notifications->notificationsState.value().hasError(); }))
        << "the list no longer shows the refusal";
    const qsizetype answered = syncs();
    QTest::qWait(2500);
    EXPECT_EQ(syncs(), answered) << "nothing asks once answered";
}

TEST_F(NotifierEndToEndTest, ASyncAnswerAskedBeforeANotificationEndedDoesNotAlertItAgain)
{
    ASSERT_TRUE(deliver("x1"));
    ASSERT_TRUE(waitFor([&] { return onDesk() == QStringList{"Call x1"}; })) << onDesk().join(", ").toStdString();
    ASSERT_TRUE(waitForListed("x1"));
    ASSERT_TRUE(waitForUpdateSubscription());

    // The answer still lists x1, and y1 that the broker never brought; it
    // comes after x1 ended.
    serverAlerting = QStringList{"x1", "y1"};
    syncAnswerDelayMs = 3000;
    const qsizetype syncsBefore = syncs();
    const int reloadsBefore = app.backend.count("GET", "/notifications/my");
    ASSERT_TRUE(announceServiceStarted());
    ASSERT_TRUE(waitFor([&] { return syncs() == syncsBefore + 1; }));
    // The lists reloaded for the restart were read before x1 ended, as the
    // server's would be, and place it in room 301: its end comes on that
    // location's topic.
    ASSERT_TRUE(waitFor([&] { return app.backend.count("GET", "/notifications/my") > reloadsBefore; }));
    ASSERT_TRUE(waitForListed("x1"));
    ASSERT_TRUE(broker.waitForSubscription(listedUpdateTopic, 5000));
    ASSERT_TRUE(update("x1", HistoryNotificationStatus::ended, listedUpdateTopic));
    serverActive = QStringList{"y1"};
    ASSERT_TRUE(waitFor([&] { return onDesk().isEmpty(); })) << onDesk().join(", ").toStdString();

    ASSERT_TRUE(waitFor([&] { return onDesk() == QStringList{"Call y1"}; }, 8000)) << onDesk().join(", ").toStdString();
    EXPECT_EQ(receipts("y1"), 1);
    EXPECT_EQ(receipts("x1"), 1) << "no false delivered receipt";
    EXPECT_EQ(rang.filter(QStringLiteral("x1")).size(), 1) << rang.join(", ").toStdString();
}

TEST_F(NotifierEndToEndTest, ASyncListingAPendingNotificationAtItsNextLevelAlertsThatLevel)
{
    ASSERT_TRUE(deliver("e1", 1));
    ASSERT_TRUE(waitFor([&] { return onDesk() == QStringList{"Call e1"}; })) << onDesk().join(", ").toStdString();
    ASSERT_TRUE(waitFor([&] { return receipts("e1") == 1; }));

    // Escalated while the broker's copy of level 2 was lost.
    serverAlerting = QStringList{"e1"};
    serverLevels.insert(QStringLiteral("e1"), 2);
    ASSERT_TRUE(announceServiceStarted());
    EXPECT_TRUE(waitFor([&] { return receipts("e1") == 2; }));
    EXPECT_TRUE(waitFor([&] { return onDesk() == QStringList{"Call e1", "Call e1"}; }))
        << onDesk().join(", ").toStdString();
}

// A restart into a restored session while two alerts still ring on the server.
class NotifierRestartEndToEndTest : public NotifierEndToEndTest
{
protected:
    void SetUp() override
    {
        serverActive = serverAlerting = QStringList{"a1", "a2"};
        NotifierEndToEndTest::SetUp();
    }
};

TEST_F(NotifierRestartEndToEndTest, AlertsStillActiveRingAtTheFirstConnectionAndTheBrokersCopiesAddNothing)
{
    ASSERT_TRUE(waitFor([&] { return receipts("a1") == 1 && receipts("a2") == 1; }));
    EXPECT_TRUE(waitFor([&] { return onDesk() == QStringList{"Call a1", "Call a2"}; })) << onDesk().join(", ").toStdString();
    EXPECT_TRUE(waitFor([&] { return ringing() == QStringLiteral("a1"); }));

    // Copies the broker still hands over, then one that is new.
    ASSERT_TRUE(publish(newTopic, alerting("a1")));
    ASSERT_TRUE(publish(newTopic, alerting("a2")));
    ASSERT_TRUE(deliver("a3"));
    ASSERT_TRUE(waitFor([&] { return receipts("a3") == 1 && onDesk().size() >= 3; }));
    waitFor([&] { return onDesk().size() > 3; }, 1000);
    EXPECT_EQ(onDesk(), (QStringList{"Call a1", "Call a2", "Call a3"}));
    EXPECT_EQ(receipts("a1"), 1);
    EXPECT_EQ(receipts("a2"), 1);
}

} // namespace

// Without toasts a banner alert is a short sound and a badge: the window
// comes forward as for a full-screen alert, though the view stays.
TEST_F(NotifierWithoutToastServerTest, ABannerAlertBringsTheWindowForward)
{
    testsupport::RouterProbe probe(NavigationMgr::instance().router());
    QQuickWindow window;
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Hidden as well as minimised: the offscreen platform may not keep a
    // minimised state, and a window out of sight must come back either way.
    window.showMinimized();
    window.hide();
    ASSERT_FALSE(window.isVisible());
    DesktopWindowMgr::instance().attachWindow(&window);
    const auto detach = qScopeGuard([] { DesktopWindowMgr::instance().attachWindow(nullptr); });
    const QString before = probe.location();
    ASSERT_TRUE(deliver("b1"));
    ASSERT_TRUE(waitFor([&] { return ringing() == QStringLiteral("b1"); }));
    EXPECT_TRUE(waitFor([&] { return window.isVisible() && !(window.windowStates() & Qt::WindowMinimized); }));
    EXPECT_TRUE(waitFor([&] { return window.isActive(); })) << "the window asks for the focus";
    EXPECT_EQ(probe.location(), before);
}

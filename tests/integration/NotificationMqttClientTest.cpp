#include "api/AbstractTokenSecureMgr.h"
#include "api/mqtt/MqttConnection.h"
#include "api/mqtt/NotificationMqttClient.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "core/SubscriptionGroup.h"
#include "platform/LinuxDeviceInfoSource.h"

#include "support/BrokerLauncher.h"
#include "support/EventLoopFlush.h"
#include "support/MqttTestClient.h"
#include "support/RecordingLogger.h"
#include "support/ScriptedMqttBroker.h"

#include <QCoroTask>
#include <algorithm>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::BrokerLauncher;
using testsupport::flushQueuedCalls;
using testsupport::MqttTestClient;
using testsupport::ScriptedMqttBroker;

// Readable gtest output for Qt texts.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class FakeTokenSource : public AbstractTokenSecureMgr
{
public:
    std::optional<QString> accessToken = QStringLiteral("access-1");
    int reads = 0;

    QCoro::Task<Outcome<std::optional<QString>>> getCurrentAccessToken() override
    {
        ++reads;
        co_return Outcome<std::optional<QString>>::success(accessToken);
    }
    QCoro::Task<Outcome<RefreshTokenAndUsername>> getCurrentRefreshTokenAndUsername() override
    {
        co_return Outcome<RefreshTokenAndUsername>::success({});
    }
    QCoro::Task<Outcome<>> saveNewAccessTokens(QString, QString accessToken_) override
    {
        accessToken = accessToken_;
        co_return Outcome<>::success();
    }
};

ServiceConnectionUpdates mqtt(InternalSystemServiceUpdateType update)
{
    return {ServiceConnectionUpdate{SystemServiceType::mqtt, update}};
}
const auto connectedUpdate = mqtt(InternalSystemServiceUpdateType::connected);
const auto disconnectedUpdate = mqtt(InternalSystemServiceUpdateType::disconnected);

QString address(const QString &scheme, const QString &host, quint16 port)
{
    return QStringLiteral("%1://%2:%3").arg(scheme, host).arg(port);
}

QString address(const BrokerLauncher &broker)
{
    return address(broker.isTls() ? QStringLiteral("tls") : QStringLiteral("tcp"), broker.host(), broker.port());
}

// The topic filters of each SUBSCRIBE the broker received from the client, in
// order. mosquitto logs a packet as "Received SUBSCRIBE from <id>", then a
// "\t<filter> (QoS n)" line per entry, each followed by its grant line.
QList<QStringList> subscribePackets(const BrokerLauncher &broker, const QString &clientId)
{
    QList<QStringList> packets;
    bool inPacket = false;
    const QRegularExpression entry(QStringLiteral("^\\d+: \\t(.*) \\(QoS \\d\\)$"));
    for (const QString &line : broker.logText().split(QLatin1Char('\n'))) {
        if (line.endsWith(QStringLiteral(": Received SUBSCRIBE from ") + clientId)) {
            packets.append(QStringList());
            inPacket = true;
        } else if (line.contains(QStringLiteral(": Sending SUBACK to "))) {
            inPacket = false;
        } else if (const auto match = entry.match(line); inPacket && match.hasMatch()) {
            packets.last() << match.captured(1);
        }
    }
    return packets;
}

int countInLog(const BrokerLauncher &broker, const QString &text)
{
    return int(broker.logText().count(text));
}

class NotificationMqttClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServiceLocator::reset();
        logger = std::make_shared<testsupport::RecordingLogger>();
        ServiceLocator::registerSingleton<Logger>(logger);
    }
    void TearDown() override
    {
        group.dispose();
        client.reset();
        MqttConnection::setTestCaFile({});
        ServiceLocator::reset();
    }

    NotificationMqttClient &makeClient(const QString &brokerAddress, const QString &uniqueName = QStringLiteral("jane"))
    {
        client = std::make_unique<NotificationMqttClient>(
            brokerAddress, deviceId, uniqueName, &tokens, [this]() -> QCoro::Task<std::optional<QString>> {
                ++refreshes;
                std::optional<QString> next;
                if (!refreshResults.isEmpty())
                    next = refreshResults.takeFirst();
                if (next)
                    tokens.accessToken = next;
                co_return next;
            });
        client->setRetryDelay(retryDelay);
        group.add(client->onServiceConnectionUpdate().listen([this](const ServiceConnectionUpdates &u) { updates << u; }));
        return *client;
    }

    bool waitForUpdates(int count, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return updates.size() >= count; }, timeoutMs);
    }

    int countLogged(const QString &message) const
    {
        int n = 0;
        for (const auto &r : logger->records)
            n += r.message == message;
        for (const auto &e : logger->errors)
            n += e.message == message;
        return n;
    }

    const QString deviceId = QStringLiteral("device-1");
    std::shared_ptr<testsupport::RecordingLogger> logger;
    FakeTokenSource tokens;
    QList<std::optional<QString>> refreshResults;
    int refreshes = 0;
    std::chrono::milliseconds retryDelay = 300ms;
    std::unique_ptr<NotificationMqttClient> client;
    SubscriptionGroup group;
    QList<ServiceConnectionUpdates> updates;
};

const QStringList fixedTopics{QStringLiteral("user/jane/logout"), QStringLiteral("user/jane/notification/new"),
                              QStringLiteral("system"), QStringLiteral("conn_status")};

} // namespace

TEST_F(NotificationMqttClientTest, SubscribesTheFixedTopicsFirstThenEveryRememberedOneOnEachConnection)
{
    BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    auto &c = makeClient(address(broker));
    const QStringList remembered{QStringLiteral("api/sounds"), QStringLiteral("api/x"), QStringLiteral("api/sounds")};
    c.subscribe(remembered); // not connected: only remembered

    QCoro::waitFor(c.start());
    ASSERT_TRUE(waitForUpdates(1));
    EXPECT_EQ(updates, QList<ServiceConnectionUpdates>{connectedUpdate});
    EXPECT_TRUE(broker.waitForLog(QStringLiteral("as device-1 (p5, c1, k7, u'access-1')")));
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("api/x")));
    EXPECT_EQ(subscribePackets(broker, deviceId), QList<QStringList>{fixedTopics + remembered});

    // Start twice: nothing more happens.
    QCoro::waitFor(c.start());
    EXPECT_EQ(tokens.reads, 1);

    // The broker goes away and comes back: reconnect and subscribe it all again.
    ASSERT_TRUE(broker.restart()) << broker.errorString().toStdString();
    ASSERT_TRUE(waitForUpdates(3));
    EXPECT_EQ(updates, (QList<ServiceConnectionUpdates>{connectedUpdate, disconnectedUpdate, connectedUpdate}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return subscribePackets(broker, deviceId).size() == 2; }, 3000));
    EXPECT_EQ(subscribePackets(broker, deviceId).last(), fixedTopics + remembered);
    EXPECT_EQ(countLogged(QStringLiteral("NotificationMqttClient >> Disconnected")), 1);
}

TEST_F(NotificationMqttClientTest, CountsTopicsAndAsksTheBrokerOnlyForTheFirstAndLastCopy)
{
    BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    auto &c = makeClient(address(broker));
    QCoro::waitFor(c.start());
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("conn_status")));

    // A new topic given twice is listed twice in one SUBSCRIBE; a fixed topic
    // is already subscribed; an invalid filter is refused alone.
    c.subscribe({QStringLiteral("api/t"), QStringLiteral("api/t"), QStringLiteral("system"), QStringLiteral("api/a+b")});
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("api/t")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return subscribePackets(broker, deviceId).size() == 2; }, 3000));
    EXPECT_EQ(subscribePackets(broker, deviceId).last(), (QStringList{QStringLiteral("api/t"), QStringLiteral("api/t")}));
    EXPECT_EQ(countLogged(QStringLiteral("NotificationMqttClient >> Refused to subscribe an invalid topic: {topic}")), 1);

    c.subscribe({QStringLiteral("api/t")}); // a third copy: nothing sent
    c.unsubscribe({QStringLiteral("api/t")});
    c.unsubscribe({QStringLiteral("api/t")});
    ASSERT_TRUE(flushQueuedCalls());
    QTest::qWait(100);
    EXPECT_EQ(subscribePackets(broker, deviceId).size(), 2);
    EXPECT_EQ(countInLog(broker, QStringLiteral("Received UNSUBSCRIBE from device-1")), 0);

    c.unsubscribe({QStringLiteral("api/t")}); // the last copy
    ASSERT_TRUE(broker.waitForLog(QStringLiteral("Received UNSUBSCRIBE from device-1")));
    // A topic never subscribed is unsubscribed all the same.
    c.unsubscribe({QStringLiteral("api/never")});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return countInLog(broker, QStringLiteral("Received UNSUBSCRIBE from device-1")) == 2; }, 3000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return countLogged(QStringLiteral("NotificationMqttClient >> Unsubscribed from api/never")) == 1; }, 3000));
}

TEST_F(NotificationMqttClientTest, DeliversEachKindOfMessageToItsStream)
{
    BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    auto &c = makeClient(address(broker));
    c.subscribe({QStringLiteral("public/locations/4/R1"), QStringLiteral("api/sounds")});
    QList<MyNotificationDto> notifications;
    QStringList logouts;
    QList<PublicAnnouncementTopicData> announcements;
    QList<ApiDataUpdateNotification> apiUpdates;
    group.add(c.onNotification().listen([&](const MyNotificationDto &n) { notifications << n; }));
    group.add(c.onForcedLogout().listen([&](const QString &p) { logouts << p; }));
    group.add(c.onPublicAnnouncement().listen([&](const PublicAnnouncementTopicData &a) { announcements << a; }));
    group.add(c.onApiUpdate().listen([&](const ApiDataUpdateNotification &u) { apiUpdates << u; }));
    QCoro::waitFor(c.start());
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("api/sounds")));

    const QByteArray notification =
        R"({"id":"n-1","time":"2024-05-01T10:00:00Z","title":"Call","type":0,"locId":"R1","loc":"Room 1",)"
        R"("locType":4,"cat":"1","level":1,"alert":{"priority":2}})";
    MqttTestClient server;
    ASSERT_TRUE(server.connectAndWait(broker));
    ASSERT_TRUE(server.publishAndWait(QStringLiteral("user/jane/notification/new"), notification));
    ASSERT_TRUE(server.publishAndWait(QStringLiteral("user/jane/notification/new"), notification));
    // The forced-logout payloads: this device, another device, empty. The
    // stream carries each text; only this device's id ends the session.
    for (const QByteArray &payload : {deviceId.toUtf8(), QByteArray("device-2"), QByteArray()})
        ASSERT_TRUE(server.publishAndWait(QStringLiteral("user/jane/logout"), payload));
    ASSERT_TRUE(server.publishAndWait(QStringLiteral("public/locations/4/R1"), notification));
    ASSERT_TRUE(server.publishAndWait(QStringLiteral("api/sounds"), QByteArray()));
    ASSERT_TRUE(server.publishAndWait(QStringLiteral("system"), R"({"service":1,"updateType":0})"));
    ASSERT_TRUE(server.publishAndWait(QStringLiteral("conn_status"), R"({"serviceStatuses":[{"service":2,"state":1}]})"));

    ASSERT_TRUE(waitForUpdates(3));
    EXPECT_EQ(updates, (QList<ServiceConnectionUpdates>{
                           connectedUpdate,
                           {{SystemServiceType::notificationservice, InternalSystemServiceUpdateType::started}},
                           {{SystemServiceType::nats, InternalSystemServiceUpdateType::disconnected}}}));
    ASSERT_EQ(notifications.size(), 1);
    EXPECT_EQ(notifications[0].id, "n-1");
    EXPECT_EQ(logouts, (QStringList{deviceId, QStringLiteral("device-2"), QString()}));
    ASSERT_EQ(announcements.size(), 1);
    EXPECT_EQ(announcements[0].locationId, QStringLiteral("R1"));
    EXPECT_EQ(apiUpdates, (QList<ApiDataUpdateNotification>{{QStringLiteral("api/sounds"), std::nullopt}}));
}

TEST_F(NotificationMqttClientTest, EveryTlsSchemeConnectsOverTlsTrustingTheTestCa)
{
    BrokerLauncher::Options options;
    options.tls = true;
    BrokerLauncher broker(options);
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    MqttConnection::setTestCaFile(broker.caFile());
    for (const QString &scheme : {QStringLiteral("tls"), QStringLiteral("ssl"), QStringLiteral("mqtts")}) {
        SCOPED_TRACE(scheme.toStdString());
        updates.clear();
        auto &c = makeClient(address(scheme, QStringLiteral("localhost"), broker.port()));
        auto started = c.start();
        ASSERT_TRUE(waitForUpdates(1));
        EXPECT_EQ(updates.first(), connectedUpdate);
        c.stop();
        QCoro::waitFor(started);
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return countInLog(broker, QStringLiteral("Received SUBSCRIBE from device-1")) == 3; }, 3000));
}

TEST_F(NotificationMqttClientTest, AnUnknownSchemeIsAFailedConnectAndNothingIsSent)
{
    // A plain broker, which a plain connection would reach.
    BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    auto &c = makeClient(address(QStringLiteral("tsl"), broker.host(), broker.port()));
    auto started = c.start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return countLogged(QStringLiteral("NotificationMqttClient >> Failed to connect")) >= 2; }, 5000));
    c.stop();
    QCoro::waitFor(started);

    EXPECT_EQ(updates, QList<ServiceConnectionUpdates>{disconnectedUpdate});
    EXPECT_EQ(countInLog(broker, QStringLiteral("New client connected")), 0);
    bool schemeNamed = false;
    for (const auto &e : logger->errors) {
        if (e.message == QStringLiteral("NotificationMqttClient >> Failed to connect"))
            schemeNamed = schemeNamed || e.error.contains(QStringLiteral("\"tsl\""));
        EXPECT_FALSE(e.error.contains(tokens.accessToken.value()));
    }
    EXPECT_TRUE(schemeNamed);
    for (const auto &r : logger->records)
        EXPECT_FALSE((r.message + r.messageArgs.join(u' ')).contains(tokens.accessToken.value())) << r.message.toStdString();
}

TEST_F(NotificationMqttClientTest, ReportsTheFirstFailureOnceAndConnectsWhenTheBrokerComes)
{
    BrokerLauncher broker; // prepared, not started: nothing listens on its port yet
    ASSERT_TRUE(broker.start());
    const quint16 port = broker.port();
    broker.stop();
    auto &c = makeClient(address(QStringLiteral("tcp"), QStringLiteral("127.0.0.1"), port));
    auto started = c.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return countLogged(QStringLiteral("NotificationMqttClient >> Failed to connect")) >= 3; },
                                5000));
    EXPECT_EQ(updates, QList<ServiceConnectionUpdates>{disconnectedUpdate});
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    ASSERT_TRUE(waitForUpdates(2));
    EXPECT_EQ(updates, (QList<ServiceConnectionUpdates>{disconnectedUpdate, connectedUpdate}));
    QCoro::waitFor(started);
}

TEST_F(NotificationMqttClientTest, WithoutATokenItWarnsAndWaitsWithoutADisconnectedEvent)
{
    BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    tokens.accessToken.reset();
    auto &c = makeClient(address(broker));
    auto started = c.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tokens.reads >= 3; }, 5000));
    EXPECT_EQ(countLogged(QStringLiteral("NotificationMqttClient >> No access token found")), tokens.reads);
    EXPECT_TRUE(updates.isEmpty());
    tokens.accessToken = QStringLiteral("late-token");
    QCoro::waitFor(started);
    EXPECT_TRUE(broker.waitForLog(QStringLiteral("u'late-token'")));
}

TEST_F(NotificationMqttClientTest, StopAndDisposeEndTheConnectionSilently)
{
    BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    auto &c = makeClient(address(broker));
    QList<MyNotificationDto> notifications;
    group.add(c.onNotification().listen([&](const MyNotificationDto &n) { notifications << n; }));
    QCoro::waitFor(c.start());
    ASSERT_TRUE(waitForUpdates(1));

    c.stop();
    EXPECT_FALSE(c.isStarted());
    EXPECT_TRUE(broker.waitForLog(QStringLiteral("Received DISCONNECT from device-1")));
    QTest::qWait(2 * retryDelay.count());
    EXPECT_EQ(updates, QList<ServiceConnectionUpdates>{connectedUpdate});
    EXPECT_EQ(countInLog(broker, QStringLiteral("New client connected")), 1);

    // Started again, the remembered topics are kept; dispose stops it first.
    c.subscribe({QStringLiteral("api/kept")});
    QCoro::waitFor(c.start());
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("api/kept")));
    c.dispose();
    EXPECT_FALSE(c.isStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return countInLog(broker, QStringLiteral("Received DISCONNECT from device-1")) == 2; },
                                3000));
    c.subscribe({QStringLiteral("api/after")});
    QCoro::waitFor(c.start()); // disposed: does nothing
    ASSERT_TRUE(flushQueuedCalls());
    EXPECT_EQ(countInLog(broker, QStringLiteral("New client connected")), 2);
    EXPECT_EQ(updates, (QList<ServiceConnectionUpdates>{connectedUpdate, connectedUpdate}));
}

TEST_F(NotificationMqttClientTest, ARefusedFixedTopicDropsTheConnectionACountedOneIsOnlyLogged)
{
    // mosquitto grants what its ACL would not deliver; the scripted broker refuses.
    ScriptedMqttBroker broker;
    ASSERT_TRUE(broker.listen());
    broker.setRefusedTopics({QStringLiteral("conn_status"), QStringLiteral("denied/topic")});
    auto &c = makeClient(address(QStringLiteral("tcp"), QStringLiteral("127.0.0.1"), broker.port()));
    QCoro::waitFor(c.start());
    // Connected, dropped for the refused "conn_status", connected again after the wait.
    ASSERT_TRUE(waitForUpdates(3));
    EXPECT_EQ(updates.mid(0, 3), (QList<ServiceConnectionUpdates>{connectedUpdate, disconnectedUpdate, connectedUpdate}));
    ASSERT_GE(broker.connects().size(), 2);
    EXPECT_GE(broker.connects().at(1).atMs - broker.connects().at(0).atMs, retryDelay.count() - 50);
    EXPECT_GE(countLogged(QStringLiteral("NotificationMqttClient >> Subscribe Failed conn_status")), 1);
    c.stop();

    broker.setRefusedTopics({QStringLiteral("denied/topic")});
    updates.clear();
    auto &d = makeClient(address(QStringLiteral("tcp"), QStringLiteral("127.0.0.1"), broker.port()));
    QCoro::waitFor(d.start());
    d.subscribe({QStringLiteral("denied/topic")});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return countLogged(QStringLiteral("NotificationMqttClient >> Subscribe Failed denied/topic")) == 1; }, 3000));
    QTest::qWait(2 * retryDelay.count());
    EXPECT_EQ(updates, QList<ServiceConnectionUpdates>{connectedUpdate});
}

struct RefusalCase
{
    const char *name;
    QList<int> connackCodes;
    QList<std::optional<QString>> refreshResults;
    QStringList expectedUsernames;
    // Per gap between consecutive CONNECTs: whether the client waited first.
    QList<bool> waited;
    int expectedRefreshes;
};

static void PrintTo(const RefusalCase &c, std::ostream *out)
{
    *out << c.name;
}

class RefusedToken : public NotificationMqttClientTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(RefusedToken, IsRefreshedOnceAndRetried)
{
    const RefusalCase &p = GetParam();
    retryDelay = 1000ms;
    ScriptedMqttBroker broker;
    ASSERT_TRUE(broker.listen());
    broker.setConnackCodes(p.connackCodes);
    refreshResults = p.refreshResults;
    tokens.accessToken = QStringLiteral("old");
    auto &c = makeClient(address(QStringLiteral("tcp"), QStringLiteral("127.0.0.1"), broker.port()));
    QCoro::waitFor(c.start());

    ASSERT_EQ(broker.connects().size(), p.expectedUsernames.size());
    for (qsizetype i = 0; i < broker.connects().size(); ++i) {
        const auto &connect = broker.connects().at(i);
        EXPECT_EQ(connect.username, p.expectedUsernames.at(i));
        EXPECT_FALSE(connect.hasPassword);
        EXPECT_EQ(connect.clientId, deviceId);
        EXPECT_TRUE(connect.cleanStart);
        EXPECT_EQ(connect.keepAlive, 7);
        if (i > 0) {
            const qint64 gap = connect.atMs - broker.connects().at(i - 1).atMs;
            if (p.waited.at(i - 1))
                EXPECT_GE(gap, 900) << "gap " << i;
            else
                EXPECT_LT(gap, 700) << "gap " << i;
        }
    }
    EXPECT_EQ(refreshes, p.expectedRefreshes);
    ASSERT_TRUE(waitForUpdates(2));
    // The first refusal is the first failure: reported once.
    EXPECT_EQ(updates, (QList<ServiceConnectionUpdates>{disconnectedUpdate, connectedUpdate}));
    EXPECT_EQ(broker.subscribedTopics(), fixedTopics);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedToken,
    ::testing::Values(
        RefusalCase{.name = "refreshedTokenAccepted",
                    .connackCodes = {0x86},
                    .refreshResults = {QStringLiteral("new")},
                    .expectedUsernames = {"old", "new"},
                    .waited = {false},
                    .expectedRefreshes = 1},
        RefusalCase{.name = "secondRefusalWaitsBeforeRefreshing",
                    .connackCodes = {0x86, 0x86},
                    .refreshResults = {QStringLiteral("new-1"), QStringLiteral("new-2")},
                    .expectedUsernames = {"old", "new-1", "new-2"},
                    .waited = {false, true},
                    .expectedRefreshes = 2},
        RefusalCase{.name = "failedRefreshWaitsThenRefreshesAgainAtOnce",
                    .connackCodes = {0x86, 0x86},
                    .refreshResults = {std::nullopt, QStringLiteral("new")},
                    .expectedUsernames = {"old", "old", "new"},
                    .waited = {true, false},
                    .expectedRefreshes = 2},
        // Another refusal is a plain failure: no refresh, the usual wait.
        RefusalCase{.name = "notAuthorizedIsNoTokenRefusal",
                    .connackCodes = {0x87},
                    .refreshResults = {},
                    .expectedUsernames = {"old", "old"},
                    .waited = {true},
                    .expectedRefreshes = 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Counts the timer and socket events that wake a connection's objects.
class WakeCounter : public QObject
{
public:
    WakeCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~WakeCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int wakes = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Timer || event->type() == QEvent::SockAct)
            && (qobject_cast<MqttConnection *>(watched) || qobject_cast<MqttConnection *>(watched->parent())))
            ++wakes;
        return false;
    }
};

// The one test that waits on the real keep-alive: a broker that stops
// answering is noticed within two keep-alive periods. Meanwhile the idle
// client wakes for the ping and the close, not every second.
TEST_F(NotificationMqttClientTest, ASilentBrokerIsDroppedWithinTheKeepAliveWindowAndRejoinedAfterResume)
{
    BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    auto &c = makeClient(address(broker));
    QCoro::waitFor(c.start());
    ASSERT_TRUE(waitForUpdates(1));

    ASSERT_TRUE(broker.pause());
    QElapsedTimer silent;
    silent.start();
    auto wakes = std::make_unique<WakeCounter>();
    ASSERT_TRUE(waitForUpdates(2, 2 * NotificationMqttClient::keepAliveSeconds * 1000 + 2000));
    const int wakeCount = wakes->wakes;
    wakes.reset();
    EXPECT_EQ(updates.last(), disconnectedUpdate);
    EXPECT_GE(silent.elapsed(), NotificationMqttClient::keepAliveSeconds * 1000 - 1000);
    // The ping's timer and write, the close's timer, and a spare.
    EXPECT_LE(wakeCount, 5) << wakeCount << " wakes in " << silent.elapsed() << " ms";

    ASSERT_TRUE(broker.resume());
    ASSERT_TRUE(waitForUpdates(3, 8000));
    EXPECT_EQ(updates.last(), connectedUpdate);
}

const QString takeoverWait =
    QStringLiteral("NotificationMqttClient >> Session taken over again, next attempt in {milliseconds} ms");

// A cart roaming between access points: the link drops soon after each
// connect, without a word from the broker. Each loss is rejoined at once,
// however many came before; only a takeover backs off.
TEST_F(NotificationMqttClientTest, ALinkCutSoonAfterEachConnectIsRejoinedAtOnceEveryTime)
{
    // Half a second is as soon as a roaming cart or a restarting broker
    // cuts; the longer cut is well past any twin's takeover.
    for (const int cutAfterMs : {500, 1500}) {
        SCOPED_TRACE(cutAfterMs);
        retryDelay = 2000ms;
        ScriptedMqttBroker broker;
        ASSERT_TRUE(broker.listen());
        broker.setCutAfterConnack(cutAfterMs);
        auto &c = makeClient(address(QStringLiteral("tcp"), QStringLiteral("127.0.0.1"), broker.port()));
        QCoro::waitFor(c.start());
        ASSERT_TRUE(broker.waitForConnects(6, 30000)) << broker.connects().size();
        c.stop();
        for (int i = 1; i < 6; ++i) {
            // The cut, then a reconnect that waits for nothing (well below the retry delay).
            const qint64 gap = broker.connects().at(i).atMs - broker.connects().at(i - 1).atMs;
            EXPECT_LT(gap, cutAfterMs + retryDelay.count() * 3 / 4) << "reconnect " << i;
        }
    }
    EXPECT_EQ(countLogged(takeoverWait), 0);
}

// Broker restarts in a row: each loss reconnects at once and, while the
// broker is still away, retries after the usual wait; none makes the next
// one wait longer.
TEST_F(NotificationMqttClientTest, TenBrokerRestartsInARowAreEachRejoinedWithinTheUsualWait)
{
    BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    auto &c = makeClient(address(broker));
    QCoro::waitFor(c.start());
    ASSERT_TRUE(waitForUpdates(1));
    for (int i = 0; i < 10; ++i) {
        // Up a moment, as after any real restart; a loss at once is a takeover.
        QTest::qWait(int(c.instantLossTime().count()) * 2);
        const qsizetype before = updates.size();
        ASSERT_TRUE(broker.restart()) << broker.errorString().toStdString();
        QElapsedTimer back;
        back.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return updates.size() > before && updates.last() == connectedUpdate; }, 15000))
            << "restart " << i;
        // One retry delay at most, with room for a loaded machine.
        EXPECT_LT(back.elapsed(), retryDelay.count() + 2500) << "restart " << i;
    }
    EXPECT_EQ(countLogged(takeoverWait), 0);
}

// One owner's requests for a location topic, and when the broker's answers
// reach the client: 's' subscribe, 'u' unsubscribe, '.' every answer to what
// was sent so far arrives. Requests made together go out before any answer
// is read, so "su" has the unsubscribe sent while the subscribe is unanswered.
struct InterleavingCase
{
    const char *name;
    const char *steps;
    bool delivered;
};

static void PrintTo(const InterleavingCase &c, std::ostream *out)
{
    *out << c.name << " (" << c.steps << ")";
}

class SubscriptionInterleaving : public NotificationMqttClientTest,
                                 public ::testing::WithParamInterface<InterleavingCase>
{
protected:
    // A round trip through the broker: it answers in order, so once the
    // client has the answer for a new probe topic it has every earlier one.
    void answersArrive()
    {
        const QString probe = QStringLiteral("api/probe/%1").arg(++probes);
        client->subscribe({probe});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return countLogged(QStringLiteral("NotificationMqttClient >> Subscribed to ") + probe) == 1; },
            3000));
    }

    // Whether a message published on the topic reaches the client: the probe
    // published after it comes through the same broker queue behind it.
    bool isDelivered(MqttTestClient &server, const QString &topic)
    {
        const QString probe = QStringLiteral("api/probe/%1").arg(probes);
        apiUpdates.clear();
        EXPECT_TRUE(server.publishAndWait(topic, QByteArray()));
        EXPECT_TRUE(server.publishAndWait(probe, QByteArray()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return apiUpdates.contains(probe); }, 3000));
        return apiUpdates.contains(topic);
    }

    int probes = 0;
    QStringList apiUpdates;
};

TEST_P(SubscriptionInterleaving, TheBrokerAndTheClientAgreeOnTheTopic)
{
    const InterleavingCase &p = GetParam();
    const QString topic = QStringLiteral("api/locations/4/R1");
    BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    auto &c = makeClient(address(broker));
    group.add(c.onApiUpdate().listen([this](const ApiDataUpdateNotification &u) { apiUpdates << u.topic; }));
    QCoro::waitFor(c.start());
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("conn_status")));
    MqttTestClient server;
    ASSERT_TRUE(server.connectAndWait(broker));

    for (const char *step = p.steps; *step; ++step) {
        if (*step == 's')
            c.subscribe({topic});
        else if (*step == 'u')
            c.unsubscribe({topic});
        else
            answersArrive();
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(isDelivered(server, topic), p.delivered);

    // The next owner of the topic gets its messages, whatever came before.
    c.subscribe({topic});
    answersArrive();
    EXPECT_TRUE(isDelivered(server, topic));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubscriptionInterleaving,
    ::testing::Values(InterleavingCase{"answersBeforeEachRequest", "s.u.s.", true},
                      InterleavingCase{"firstAnswerBeforeTheUnsubscribe", "s.us.", true},
                      InterleavingCase{"bothAnswersBeforeTheResubscribe", "su.s.", true},
                      InterleavingCase{"everyAnswerAfterTheResubscribe", "sus.", true},
                      InterleavingCase{"unsubscribedWhileSubscribing", "su.", false},
                      InterleavingCase{"unsubscribedAfterTheAnswer", "s.u.", false},
                      InterleavingCase{"unsubscribedAgainWhileResubscribing", "s.usu.", false},
                      InterleavingCase{"everyAnswerAfterTheSecondUnsubscribe", "susu.", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(NotificationMqttClientTest, RequestsInFlightWhenTheConnectionIsLostLeaveTheRememberedTopicsToTheNextOne)
{
    BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    auto &c = makeClient(address(broker));
    QStringList apiUpdates;
    group.add(c.onApiUpdate().listen([&](const ApiDataUpdateNotification &u) { apiUpdates << u.topic; }));
    QCoro::waitFor(c.start());
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("conn_status")));

    const QString dropped = QStringLiteral("api/locations/4/A");
    const QString kept = QStringLiteral("api/locations/4/B");
    const QString answeredOnTheNewConnection = QStringLiteral("NotificationMqttClient >> Subscribed to conn_status");
    c.subscribe({dropped, kept});
    c.unsubscribe({dropped, kept});
    c.subscribe({kept});
    ASSERT_TRUE(broker.restart()) << broker.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return countLogged(answeredOnTheNewConnection) == 2; }, 5000));

    MqttTestClient server;
    ASSERT_TRUE(server.connectAndWait(broker));
    ASSERT_TRUE(server.publishAndWait(dropped, QByteArray()));
    ASSERT_TRUE(server.publishAndWait(kept, QByteArray()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return apiUpdates.contains(kept); }, 3000));
    EXPECT_EQ(apiUpdates, QStringList{kept});

    // The new connection holds no trace of the old one's requests.
    const QString answered = QStringLiteral("NotificationMqttClient >> Subscribed to ") + dropped;
    const int answersBefore = countLogged(answered);
    c.subscribe({dropped});
    ASSERT_TRUE(QTest::qWaitFor([&] { return countLogged(answered) == answersBefore + 1; }, 3000));
    apiUpdates.clear();
    ASSERT_TRUE(server.publishAndWait(dropped, QByteArray()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return apiUpdates == QStringList{dropped}; }, 3000));
}

namespace {

int takeoverConnects(const BrokerLauncher &broker, const QString &clientId)
{
    return int(broker.logText().count(QStringLiteral(" as ") + clientId + QStringLiteral(" (")));
}

} // namespace

// Two programs with one client id (a second start, or two users of one
// workstation before their ids differed): the broker hands the session to
// each new connection and closes the other. Each side takes it back at once
// only the first time, then waits longer after every loss; the ids of two
// user accounts of one machine differ, and both connections stay.
TEST_F(NotificationMqttClientTest, OneClientIdTwiceBacksOffAfterEachTakeoverAndTwoAccountsBothStay)
{
    BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    auto &first = makeClient(address(broker));
    QCoro::waitFor(first.start());
    ASSERT_TRUE(waitForUpdates(1));

    NotificationMqttClient second(address(broker), deviceId, QStringLiteral("jane"), &tokens, {});
    second.setRetryDelay(retryDelay);
    QCoro::waitFor(second.start());
    QTest::qWait(4000);
    second.stop();
    const QString &takenOver = takeoverWait;
    QStringList waits;
    for (const auto &r : logger->records) {
        if (r.message == takenOver)
            waits << r.messageArgs.value(0);
    }
    // At once, the two would connect hundreds of times in these 4 seconds.
    EXPECT_LE(takeoverConnects(broker, deviceId), 12) << takeoverConnects(broker, deviceId);
    // mosquitto closes the taken-over connection without a DISCONNECT: the
    // loss right after the CONNACK is what tells. The side whose connection
    // is taken at once waits, longer each time; the other held its own
    // through that wait and takes it back at once.
    ASSERT_GE(waits.size(), 3);
    EXPECT_EQ(waits.first(), QStringLiteral("300"));
    for (qsizetype i = 1; i < waits.size(); ++i)
        EXPECT_GE(waits.at(i).toInt(), waits.at(i - 1).toInt()) << waits.join(QLatin1Char(' ')).toStdString();
    // However long the fight, a wait never outlasts the time that ends it.
    EXPECT_EQ(first.takeoverDelay(40), first.stableConnectionTime());

    // Alone again, the first comes back; once it has stayed up, the losses
    // count from the first again: the shortest wait is the first logged.
    ASSERT_TRUE(QTest::qWaitFor([&] { return updates.size() >= 2 && updates.last() == connectedUpdate; }, 12000));
    QTest::qWait(int(retryDelay.count()) * 8 + 500);
    logger->records.clear();
    NotificationMqttClient third(address(broker), deviceId, QStringLiteral("jane"), &tokens, {});
    third.setRetryDelay(retryDelay);
    QCoro::waitFor(third.start());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(logger->records.begin(), logger->records.end(),
                               [&](const auto &r) { return r.message == takenOver; });
        },
        3000));
    const auto firstWait = std::find_if(logger->records.begin(), logger->records.end(),
                                        [&](const auto &r) { return r.message == takenOver; });
    EXPECT_EQ(firstWait->messageArgs.value(0), QStringLiteral("300"));
    third.stop();
    first.stop();
    logger->records.clear();

    const QString machineId = QStringLiteral("0123456789abcdef0123456789abcdef");
    NotificationMqttClient nurse(address(broker), LinuxDeviceInfoSource::deriveDeviceId(machineId, QStringLiteral("1000")),
                                 QStringLiteral("jane"), &tokens, {});
    NotificationMqttClient doctor(address(broker), LinuxDeviceInfoSource::deriveDeviceId(machineId, QStringLiteral("1001")),
                                  QStringLiteral("john"), &tokens, {});
    int nurseLost = 0;
    SubscriptionGroup stays;
    stays.add(nurse.onServiceConnectionUpdate().listen([&](const ServiceConnectionUpdates &u) {
        nurseLost += u == disconnectedUpdate;
    }));
    QCoro::waitFor(nurse.start());
    QCoro::waitFor(doctor.start());
    ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("user/john/notification/new")));
    QTest::qWait(1500);
    EXPECT_EQ(nurseLost, 0);
    EXPECT_TRUE(nurse.isStarted() && doctor.isStarted());
    EXPECT_EQ(countLogged(takenOver), 0);
    stays.dispose();
    nurse.dispose();
    doctor.dispose();
}

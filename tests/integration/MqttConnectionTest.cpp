/*
 * Takes one MQTT client connection through connecting, subscribing, receiving, pinging and ending,
 * against a real mosquitto, a scripted broker that can refuse topics, and bare TCP listeners.
 * connectNow runs the connect coroutine to its end while the event loop spins, and the result it
 * returns is the sole report of a failed attempt. After that the tests talk to the connection
 * through its calls and gather its signals in local lists or spies, which have to be attached
 * before the step that emits. What only the other side can see, such as the keep-alive it was told
 * or a DISCONNECT packet, is read from the broker's log.
 */
#include "api/mqtt/MqttConnection.h"

#include "support/BrokerLauncher.h"
#include "support/MqttTestClient.h"
#include "support/ScriptedMqttBroker.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::BrokerLauncher;
using testsupport::MqttTestClient;
using testsupport::ScriptedMqttBroker;

namespace {

// Spins a nested event loop until the coroutine finishes, so timers and sockets of other objects
// go on working meanwhile. A failure is returned like a success; callers have to look at
// isConnected() or kind. The default user name is the one the first test looks for in the broker's
// log.
MqttConnectResult connectNow(MqttConnection &connection, const QString &username = QStringLiteral("token"))
{
    return QCoro::waitFor(connection.connect(username));
}

// The CA file is a setting of the whole process, not of one connection. This guard clears it when
// the scope ends, also when an ASSERT returns early, so that no later test trusts the test CA by
// accident.
struct TlsCa
{
    explicit TlsCa(const QString &file) { MqttConnection::setTestCaFile(file); }
    ~TlsCa() { MqttConnection::setTestCaFile({}); }
};

// Works on Linux only. Reading the directory takes a descriptor of its own, so a single count
// means little; compare two of them. QDir::System is needed because socket entries are links to
// names that do not exist as paths, which QDir leaves out otherwise.
int openFileCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

// Timer and socket events delivered to a connection or its children.
class WakeCounter : public QObject
{
public:
    explicit WakeCounter(QObject *connection) : _connection(connection)
    {
        // Installed on the application object, the filter sees events for other objects too,
        // including children the connection creates later. A filter on the connection alone would
        // miss its timers and notifiers.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~WakeCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    int wakes = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A QSocketNotifier gets SockAct when its socket is ready. Only the connection and its
        // direct children count; an event for a grandchild would go uncounted.
        if ((event->type() == QEvent::Timer || event->type() == QEvent::SockAct)
            && (watched == _connection || watched->parent() == _connection))
            ++wakes;
        // Returning true would swallow the event, and the connection would neither ping nor read.
        return false;
    }

private:
    // Compared by address and never dereferenced.
    QObject *_connection;
};

} // namespace

TEST(MqttConnection, SubscribesReceivesInOrderAndDisconnects)
{
    BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    MqttConnection connection(broker.host(), broker.port(), QStringLiteral("device-1"), false);
    // Set before connecting, because the CONNECT packet carries the keep-alive. The 7 comes back
    // as k7 in the log line checked below, next to p5 for MQTT 5 and c1 for a clean start.
    connection.setKeepAlivePeriod(7);
    // Attached first, as the signal is emitted while connectNow is still waiting.
    QSignalSpy connected(&connection, &MqttConnection::connected);

    const MqttConnectResult result = connectNow(connection);
    ASSERT_TRUE(result.isConnected()) << result.describe().toStdString();
    EXPECT_EQ(connection.state(), MqttConnection::State::connected);
    EXPECT_EQ(connected.count(), 1);
    EXPECT_TRUE(broker.waitForLog(QStringLiteral("as device-1 (p5, c1, k7, u'token')")));

    QStringList subscribed;
    QStringList received;
    QList<QByteArray> payloads;
    QObject::connect(&connection, &MqttConnection::subscribed, [&](const QString &t) { subscribed << t; });
    QObject::connect(&connection, &MqttConnection::messagesReceived, [&](const QList<MqttReceivedMessage> &batch) {
        for (const auto &m : batch) {
            received << m.topic;
            payloads << m.payload;
        }
    });
    connection.subscribe({QStringLiteral("k/a"), QStringLiteral("k/b/#")});
    // No event has been handled since subscribe, so the topic counts from the request on, before
    // the broker's SUBACK.
    EXPECT_TRUE(connection.isSubscribedOrSubscribing(QStringLiteral("k/a")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return subscribed.size() == 2; }, 3000));
    EXPECT_EQ(subscribed, (QStringList{QStringLiteral("k/a"), QStringLiteral("k/b/#")}));
    EXPECT_TRUE(broker.hasSubscription(QStringLiteral("k/b/#")));

    // A second client, so the messages pass through the broker instead of being looped back inside
    // the connection.
    MqttTestClient publisher;
    ASSERT_TRUE(publisher.connectAndWait(broker));
    for (int i = 0; i < 20; ++i)
        ASSERT_GE(publisher.publish(QStringLiteral("k/b/%1").arg(i), QByteArray::number(i)), 0);
    // Sent last and with no payload, to show that an empty message is delivered like the others
    // and comes after them.
    ASSERT_TRUE(publisher.publishAndWait(QStringLiteral("k/a"), QByteArray()));
    // 20 messages from the loop and the empty one make 21. The handler flattens the batches, so
    // the test does not depend on how many messages one signal carries.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 21; }, 3000));
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(received.at(i), QStringLiteral("k/b/%1").arg(i));
        EXPECT_EQ(payloads.at(i), QByteArray::number(i));
    }
    EXPECT_TRUE(payloads.last().isEmpty());

    QStringList unsubscribed;
    QObject::connect(&connection, &MqttConnection::unsubscribed, [&](const QString &t) { unsubscribed << t; });
    connection.unsubscribe({QStringLiteral("k/a")});
    // The topic is dropped at the request as well; the UNSUBACK is awaited only in the next line.
    EXPECT_FALSE(connection.isSubscribedOrSubscribing(QStringLiteral("k/a")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return unsubscribed.size() == 1; }, 3000));

    QSignalSpy disconnected(&connection, &MqttConnection::disconnected);
    connection.disconnect();
    // Counted without an event loop in between: disconnect() emits the signal before it returns.
    EXPECT_EQ(disconnected.count(), 1);
    EXPECT_EQ(connection.state(), MqttConnection::State::disconnected);
    // Shows that a DISCONNECT packet went out, and that the socket was not merely closed.
    EXPECT_TRUE(broker.waitForLog(QStringLiteral("Received DISCONNECT from device-1")));
}

TEST(MqttConnection, OnlyTheAnswerToATopicsLatestRequestCountsAndIsReported)
{
    // The scripted broker can refuse a topic; mosquitto grants every one.
    ScriptedMqttBroker broker;
    ASSERT_TRUE(broker.listen());
    broker.setRefusedTopics({QStringLiteral("k/denied")});
    MqttConnection connection(QStringLiteral("127.0.0.1"), broker.port(), QStringLiteral("device-6"), false);
    ASSERT_TRUE(connectNow(connection).isConnected());
    QStringList subscribed, failed, unsubscribed;
    QObject::connect(&connection, &MqttConnection::subscribed, [&](const QString &t) { subscribed << t; });
    QObject::connect(&connection, &MqttConnection::subscribeFailed, [&](const QString &t) { failed << t; });
    QObject::connect(&connection, &MqttConnection::unsubscribed, [&](const QString &t) { unsubscribed << t; });

    // All sent before any answer is read.
    const QString denied = QStringLiteral("k/denied");
    const QString again = QStringLiteral("k/again");
    // Three packets go out: subscribe both, unsubscribe both, subscribe k/again. For k/denied the
    // latest request is the unsubscribe, so the refusal in the first SUBACK is not reported. For
    // k/again it is the second subscribe, so the first SUBACK and the UNSUBACK stay silent.
    connection.subscribe({denied, again});
    connection.unsubscribe({denied, again});
    connection.subscribe({again});
    EXPECT_FALSE(connection.isSubscribedOrSubscribing(denied));
    EXPECT_TRUE(connection.isSubscribedOrSubscribing(again));

    // Answered in order: the last SUBACK comes after the others.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !subscribed.isEmpty(); }, 3000));
    // One entry, although k/again was subscribed twice.
    EXPECT_EQ(subscribed, QStringList{again});
    EXPECT_EQ(unsubscribed, QStringList{denied});
    EXPECT_TRUE(failed.isEmpty()) << failed.join(u' ').toStdString();
    EXPECT_FALSE(connection.isSubscribedOrSubscribing(denied));
    EXPECT_TRUE(connection.isSubscribedOrSubscribing(again));

    // A refusal that is the latest answer leaves the topic unsubscribed.
    connection.subscribe({denied});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 3000));
    EXPECT_EQ(failed, QStringList{denied});
    EXPECT_FALSE(connection.isSubscribedOrSubscribing(denied));
}

TEST(MqttConnection, ReportsTheLossOfAnEstablishedConnection)
{
    BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    MqttConnection connection(broker.host(), broker.port(), QStringLiteral("device-2"), false);
    connection.setKeepAlivePeriod(7);
    ASSERT_TRUE(connectNow(connection).isConnected());
    // Attached once the connection stands, so it records the loss alone.
    QSignalSpy disconnected(&connection, &MqttConnection::disconnected);
    broker.stop();
    // Three seconds is less than the 7 s keep-alive, so the loss has to be noticed from the closed
    // socket and not from a ping left unanswered.
    ASSERT_TRUE(disconnected.wait(3000));
    EXPECT_EQ(connection.state(), MqttConnection::State::disconnected);
}

// The broker drops a client it hears nothing from for one and a half
// keep-alive periods. An idle connection wakes for its pings only; pings
// still go out while QoS 0 messages (which the client does not answer) keep
// arriving. libmosquitto takes no keep-alive under 5 s, hence the long wait.
TEST(MqttConnection, PingsEachKeepAlivePeriodAndWakesOnlyForThem)
{
    BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    MqttTestClient publisher;
    ASSERT_TRUE(publisher.connectAndWait(broker));
    constexpr int keepAliveMs = 5000;
    MqttConnection connection(broker.host(), broker.port(), QStringLiteral("device-4"), false);
    connection.setKeepAlivePeriod(keepAliveMs / 1000);
    ASSERT_TRUE(connectNow(connection).isConnected());
    // Waiting for the SUBACK here keeps the handshake's socket events out of the wake count below.
    QSignalSpy subscribed(&connection, &MqttConnection::subscribed);
    connection.subscribe({QStringLiteral("k/q0")});
    ASSERT_TRUE(subscribed.wait(3000));
    QSignalSpy disconnected(&connection, &MqttConnection::disconnected);
    int received = 0;
    QObject::connect(&connection, &MqttConnection::messagesReceived,
                     [&](const QList<MqttReceivedMessage> &batch) { received += int(batch.size()); });
    QElapsedTimer clock;
    clock.start();

    // Idle past the first ping: its timer and its answer, where a
    // one-second tick would be six wakes.
    auto counter = std::make_unique<WakeCounter>(&connection);
    // Six seconds cover the first ping at about 5 s and end well before a second. The limit of 3
    // allows the timer, the answer and one spare wake.
    QTest::qWait(keepAliveMs + 1000);
    EXPECT_LE(counter->wakes, 3);
    counter.reset();

    // Messages only from the broker until the broker would have dropped a
    // client that skipped the next ping.
    while (clock.elapsed() < 2 * keepAliveMs + keepAliveMs / 2 + 1000 && disconnected.isEmpty()) {
        // The loop ends at 10000 + 2500 + 1000 = 13500 ms on the clock. A client whose last ping
        // went out at about 5 s would be dropped 7.5 s later, at 12.5 s, so a skipped ping shows
        // within the loop. A disconnect ends it early.
        publisher.publish(QStringLiteral("k/q0"), QByteArray("x"), 0);
        QTest::qWait(400);
    }
    EXPECT_TRUE(disconnected.isEmpty()) << "dropped after " << clock.elapsed() << " ms";
    EXPECT_EQ(connection.state(), MqttConnection::State::connected);
    // About 7.5 s at one message per 400 ms gives some 18 messages; 10 leaves room for a slow
    // machine and still proves steady traffic.
    EXPECT_GE(received, 10);
    // With a wait of 0 the log is judged as it stands; a longer one would only delay the expected
    // false.
    EXPECT_FALSE(broker.waitForLog(QStringLiteral("device-4 has exceeded timeout"), 0));
}

// libmosquitto's wake-up socket pair is for its own threaded loop, which is
// not used: the connection holds its broker socket and nothing else.
TEST(MqttConnection, HoldsNoSocketBesideTheBrokerSocket)
{
    BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    // Taken after the broker has started, so whatever the launcher keeps open is in both counts.
    const int before = openFileCount();
    MqttConnection connection(broker.host(), broker.port(), QStringLiteral("device-3"), false);
    connection.setKeepAlivePeriod(7);
    ASSERT_TRUE(connectNow(connection).isConnected());
    QSignalSpy subscribed(&connection, &MqttConnection::subscribed);
    connection.subscribe({QStringLiteral("k/a")});
    ASSERT_TRUE(subscribed.wait(3000));
    // Checked after a subscribe round trip, when the connection has both written and read. The
    // descriptor used for listing is in both counts and cancels out.
    EXPECT_EQ(openFileCount(), before + 1);
}

TEST(MqttConnection, FailuresEndTheConnectCall)
{
    // Nothing listens: the socket error ends the call at once.
    QTcpServer probe;
    // The system picks a free port here; closing the listener leaves a port number on which a
    // connect is refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    MqttConnection nobody(QStringLiteral("127.0.0.1"), closedPort, QStringLiteral("device-3"), false);
    const MqttConnectResult refusedSocket = connectNow(nobody);
    EXPECT_EQ(refusedSocket.kind, MqttConnectResult::Kind::socketError) << refusedSocket.describe().toStdString();

    // The .invalid domain is reserved and never resolves, so the call fails in the lookup and the
    // port does not matter.
    MqttConnection unknownHost(QStringLiteral("no-such-host.invalid"), 1883, QStringLiteral("device-3"), false);
    const MqttConnectResult lookup = connectNow(unknownHost);
    EXPECT_EQ(lookup.kind, MqttConnectResult::Kind::socketError);
    EXPECT_TRUE(lookup.error.contains(QStringLiteral("host lookup failed"))) << lookup.error.toStdString();

    BrokerLauncher::Options options;
    options.allowAnonymous = false;
    // With anonymous access off and one known user, the user name sent below has to be refused by
    // the broker itself, after the TCP connection was made.
    options.users.insert(QStringLiteral("nurse"), QStringLiteral("s3cret"));
    BrokerLauncher broker(options);
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    MqttConnection refused(broker.host(), broker.port(), QStringLiteral("device-3"), false);
    QSignalSpy connected(&refused, &MqttConnection::connected);
    QSignalSpy disconnected(&refused, &MqttConnection::disconnected);
    const MqttConnectResult answer = connectNow(refused, QStringLiteral("expired-token"));
    EXPECT_EQ(answer.kind, MqttConnectResult::Kind::refused);
    // MQTT 5 reason codes from 0x80 up are failures.
    EXPECT_GE(answer.reasonCode, 0x80);
    // A refused attempt is told by the result alone: it was never connected, so neither signal is
    // emitted.
    EXPECT_EQ(connected.count(), 0);
    EXPECT_EQ(disconnected.count(), 0);
    EXPECT_EQ(refused.state(), MqttConnection::State::disconnected);

    // One connect call per connection.
    EXPECT_EQ(connectNow(refused).kind, MqttConnectResult::Kind::aborted);
}

TEST(MqttConnection, DestroyingTheConnectionEndsAPendingCall)
{
    // A listener that never answers: the call waits for the CONNACK.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    auto connection = std::make_unique<MqttConnection>(QStringLiteral("127.0.0.1"), silent.serverPort(),
                                                       QStringLiteral("device-4"), false);
    // The coroutine starts running at this call and suspends inside it; the task is awaited only
    // after the connection is gone.
    auto task = connection->connect(QStringLiteral("token"));
    // Gives the TCP connection time to be made, so the call is past the socket stage when it is
    // cut off.
    QTest::qWait(50);
    // The task outlives the connection. Destruction has to complete it with a result, or the wait
    // in the next line would never return.
    connection.reset();
    EXPECT_EQ(QCoro::waitFor(task).kind, MqttConnectResult::Kind::aborted);
}

TEST(MqttConnection, TlsTrustsTheTestCaBesideTheSystemStore)
{
    BrokerLauncher::Options options;
    options.tls = true;
    BrokerLauncher broker(options);
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();

    {
        // The system store alone does not know the test CA.
        MqttConnection untrusted(QStringLiteral("localhost"), broker.port(), QStringLiteral("device-5"), true);
        // Created before the TlsCa guard, this connection has the system store alone and fails in
        // the handshake, which is reported as a socket error and not as a refusal.
        const MqttConnectResult result = connectNow(untrusted);
        EXPECT_EQ(result.kind, MqttConnectResult::Kind::socketError) << result.describe().toStdString();
    }

    // In place before the connections below are made, and cleared when the test ends.
    TlsCa ca(broker.caFile());
    // The certificate has to be accepted by host name and by address, as it is checked against
    // whichever of the two the client was given.
    for (const QString &host : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1")}) {
        MqttConnection connection(host, broker.port(), QStringLiteral("device-5"), true);
        connection.setKeepAlivePeriod(7);
        const MqttConnectResult result = connectNow(connection);
        ASSERT_TRUE(result.isConnected()) << host.toStdString() << ": " << result.describe().toStdString();
        QStringList subscribed;
        QObject::connect(&connection, &MqttConnection::subscribed, [&](const QString &t) { subscribed << t; });
        // A subscribe and its answer show that data passes both ways after the handshake.
        connection.subscribe({QStringLiteral("tls/topic")});
        EXPECT_TRUE(QTest::qWaitFor([&] { return subscribed.size() == 1; }, 3000));
        connection.disconnect();
    }
}

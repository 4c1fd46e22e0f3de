/*
 * Starts real mosquitto brokers through BrokerLauncher and checks them from the outside with MQTT
 * clients. Each test launches a broker of its own, so no port, user list or retained message
 * carries over between tests. The plain and TLS tests share one round-trip helper; the others
 * cover passwords, pausing and restarting.
 */
#include "support/BrokerLauncher.h"
#include "support/MqttTestClient.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using testsupport::BrokerLauncher;
using testsupport::MqttTestClient;

namespace {

// Subscriber and publisher on one broker; the subscriber's messages prove the round trip.
void expectRoundTrip(BrokerLauncher &broker, const QString &topic)
{
    // A failed ASSERT returns from this helper alone; the calling test goes on with its next line.
    MqttTestClient subscriber;
    MqttTestClient publisher;
    ASSERT_TRUE(subscriber.connectAndWait(broker)) << subscriber.errorString().toStdString();
    ASSERT_TRUE(publisher.connectAndWait(broker)) << publisher.errorString().toStdString();
    // A broker delivers at the lower of the publishing and subscribing QoS, so both sides use 1
    // for the check on msg.qos to hold.
    ASSERT_TRUE(subscriber.subscribeAndWait(topic, 1));
    EXPECT_TRUE(broker.waitForSubscription(topic));
    // The launcher must match the whole topic: a longer one that merely begins with it does not
    // count as subscribed.
    EXPECT_FALSE(broker.hasSubscription(topic + QStringLiteral("/more")));

    // The length is given because the payload holds a NUL byte, where QByteArray would otherwise
    // stop, after 17 bytes.
    const QByteArray payload("{\"id\":1,\"bytes\":\"\x00\xff\"}", 22);
    ASSERT_TRUE(publisher.publishAndWait(topic, payload, 1, false));
    ASSERT_TRUE(subscriber.waitForMessages(1));
    const auto msg = subscriber.messages().front();
    EXPECT_EQ(msg.topic, topic);
    EXPECT_EQ(msg.payload, payload);
    EXPECT_EQ(msg.qos, 1);
    EXPECT_FALSE(msg.retain);
}

} // namespace

TEST(BrokerLauncher, PlainRoundTripAndRetained)
{
    BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    EXPECT_EQ(broker.host(), QStringLiteral("127.0.0.1"));
    EXPECT_NE(broker.port(), 0);
    expectRoundTrip(broker, QStringLiteral("korimba/test/plain"));

    MqttTestClient publisher;
    ASSERT_TRUE(publisher.connectAndWait(broker));
    ASSERT_TRUE(publisher.publishAndWait(QStringLiteral("korimba/test/retained"), "kept", 1, true));
    // This client subscribes after the publish, so only a retained message can reach it. The
    // wildcard also matches korimba/test/plain, but that one was published without retain.
    MqttTestClient late;
    ASSERT_TRUE(late.connectAndWait(broker));
    ASSERT_TRUE(late.subscribeAndWait(QStringLiteral("korimba/test/#")));
    ASSERT_TRUE(late.waitForMessages(1));
    EXPECT_EQ(late.messages().front().payload, QByteArray("kept"));
    EXPECT_TRUE(late.messages().front().retain);
}

TEST(BrokerLauncher, TlsRoundTripTrustsOnlyTheTestCa)
{
    BrokerLauncher::Options options;
    options.tls = true;
    BrokerLauncher broker(options);
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    ASSERT_FALSE(broker.caFile().isEmpty());
    expectRoundTrip(broker, QStringLiteral("korimba/test/tls"));

    // The certificate names localhost as well as 127.0.0.1.
    MqttTestClient byName;
    MqttTestClient::Options trusted;
    trusted.caFile = broker.caFile();
    EXPECT_TRUE(byName.connectAndWait(QStringLiteral("localhost"), broker.port(), trusted))
        << byName.errorString().toStdString();

    // A client trusting another CA must not get through.
    BrokerLauncher::Options otherOptions;
    otherOptions.tls = true;
    // Apart from its CA file, the stranger below connects just as a trusted client would, so the
    // CA alone decides the refusal.
    BrokerLauncher other(otherOptions);
    ASSERT_TRUE(other.start()) << other.errorString().toStdString();
    MqttTestClient stranger;
    MqttTestClient::Options wrongCa;
    wrongCa.caFile = other.caFile();
    EXPECT_FALSE(stranger.connectAndWait(broker.host(), broker.port(), wrongCa));
}

TEST(BrokerLauncher, PasswordFileRefusesUnknownUsers)
{
    BrokerLauncher::Options options;
    options.allowAnonymous = false;
    options.users.insert(QStringLiteral("nurse"), QStringLiteral("s3cret"));
    BrokerLauncher broker(options);
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();

    MqttTestClient::Options good;
    good.username = QStringLiteral("nurse");
    good.password = QStringLiteral("s3cret");
    MqttTestClient client;
    EXPECT_TRUE(client.connectAndWait(broker, good)) << client.errorString().toStdString();

    // Copied from the accepted options, so the password is the one difference.
    MqttTestClient::Options bad = good;
    bad.password = QStringLiteral("wrong");
    MqttTestClient refused;
    EXPECT_FALSE(refused.connectAndWait(broker, bad));
    // mosquitto answers bad credentials with "not authorized".
    EXPECT_EQ(refused.connackReasonCode(), 0x87);

    MqttTestClient anonymous;
    EXPECT_FALSE(anonymous.connectAndWait(broker));
}

TEST(BrokerLauncher, PausedBrokerDeliversNothingUntilResumed)
{
    BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    MqttTestClient subscriber;
    MqttTestClient publisher;
    ASSERT_TRUE(subscriber.connectAndWait(broker));
    ASSERT_TRUE(publisher.connectAndWait(broker));
    ASSERT_TRUE(subscriber.subscribeAndWait(QStringLiteral("korimba/test/pause")));

    ASSERT_TRUE(broker.pause());
    EXPECT_TRUE(broker.isPaused());
    EXPECT_GE(publisher.publish(QStringLiteral("korimba/test/pause"), "while paused", 1), 0);
    // Silence is the expected result, so this wait lasts its full 300 ms whenever the test passes.
    EXPECT_FALSE(subscriber.waitForMessages(1, 300));
    EXPECT_TRUE(subscriber.isConnected());

    ASSERT_TRUE(broker.resume());
    // Pausing delays the message but must not lose it.
    ASSERT_TRUE(subscriber.waitForMessages(1));
    EXPECT_EQ(subscriber.messages().front().payload, QByteArray("while paused"));
}

TEST(BrokerLauncher, RestartKeepsThePortAndDropsClients)
{
    BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
    const quint16 port = broker.port();
    MqttTestClient client;
    ASSERT_TRUE(client.connectAndWait(broker));
    // The spy is in place before the restart, so a disconnect signalled while restart() runs is
    // counted too.
    QSignalSpy dropped(&client, &MqttTestClient::disconnected);

    ASSERT_TRUE(broker.restart()) << broker.errorString().toStdString();
    EXPECT_EQ(broker.port(), port);
    // QSignalSpy::wait() waits for a further signal, so a disconnect already counted has to be
    // accepted first or the wait would time out.
    EXPECT_TRUE(dropped.count() == 1 || dropped.wait(2000));
    EXPECT_FALSE(client.isConnected());

    MqttTestClient again;
    EXPECT_TRUE(again.connectAndWait(broker));
    broker.stop();
    EXPECT_FALSE(broker.isRunning());
}

/*
 * Starts an MQTT client obtained from ApiMgr against a broker launched for the test. The broker
 * address and token source go in through init, the device id and username through
 * getNewMqttClient. What arrived is then read from the broker's side: its log and its
 * subscriptions.
 */
#include "api/ApiMgr.h"
#include "api/mqtt/NotificationMqttClient.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "support/BrokerLauncher.h"
#include "support/FixedTokenSource.h"
#include "support/RecordingLogger.h"

#include <QCoroTask>
#include <gtest/gtest.h>

namespace {

TEST(ApiMgrMqttClientTest, BuildsAClientForTheBrokerInForceWithTheSessionsToken)
{
    ServiceLocator::reset();
    ServiceLocator::registerSingleton<Logger>(std::make_shared<testsupport::RecordingLogger>());
    testsupport::BrokerLauncher broker;
    ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();

    ApiMgr &mgr = ApiMgr::instance();
    ConnectionInfo info;
    info.mqttUrl = QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port());
    ASSERT_TRUE(mgr.init(info, std::make_shared<testsupport::FixedTokenSource>(QStringLiteral("access-7"))).ok());

    std::unique_ptr<NotificationMqttClient> client = mgr.getNewMqttClient(QStringLiteral("device-7"),
                                                                          QStringLiteral("nurse.seven"));
    ASSERT_TRUE(client);
    EXPECT_FALSE(client->isStarted());
    QCoro::waitFor(client->start());
    // The client id in the broker's log must be the first argument, and the topic must contain the
    // second, so swapped arguments would fail here.
    EXPECT_TRUE(broker.waitForLog(QStringLiteral("as device-7 (")));
    EXPECT_TRUE(broker.waitForLog(QStringLiteral("u'access-7'")));
    EXPECT_TRUE(broker.waitForSubscription(QStringLiteral("user/nurse.seven/notification/new")));
    client->dispose();
    client.reset();
    ServiceLocator::reset();
}

} // namespace

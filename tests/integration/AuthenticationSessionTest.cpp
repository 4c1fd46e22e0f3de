#include "api/ApiMgr.h"
#include "api/ConnectionInfo.h"
#include "app/AuthenticationMgr.h"
#include "app/BannerStatusHelper.h"
#include "app/ConnectionInfoStorage.h"
#include "app/DesktopWindowMgr.h"
#include "app/NavigationMgr.h"
#include "app/AppRouter.h"
#include "core/DeviceInfoMgr.h"
#include "core/ServiceLocator.h"
#include "pipeline/NotificationServiceMgr.h"
#include "support/AppTestEnvironment.h"
#include "support/BrokerLauncher.h"
#include "support/FakeBackend.h"
#include "support/MqttTestClient.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using testsupport::waitFor;

const QString refreshKey = QStringLiteral("StorageKey.refreshToken");
const QString accessKey = QStringLiteral("StorageKey.accessToken");
const QString usernameKey = QStringLiteral("StorageKey.username");
const QString displayNameKey = QStringLiteral("StorageKey.userDisplayName");

// The session against the fake back end over HTTP and the real broker.
class AuthenticationSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(broker.start()) << broker.errorString().toStdString();
        ASSERT_TRUE(backend.listen());
        // A first start, so the store remembers the server.
        ASSERT_TRUE(env.start().ok());
        ASSERT_TRUE(QCoro::waitFor(ConnectionInfoStorage().saveConnectionInfo(serverInfo())).ok());
        env.shutDown();
    }

    ConnectionInfo serverInfo() const
    {
        const QString base = backend.baseUrl();
        return ConnectionInfo{.hostname = QStringLiteral("127.0.0.1"),
                              .mqttUrl = QStringLiteral("tcp://%1:%2").arg(broker.host()).arg(broker.port()),
                              .loggingUrl = base,
                              .notificationUrl = base,
                              .unifiedConsumerUrl = base,
                              .authenticationUrl = base,
                              .topologyUrl = base,
                              .historyUrl = base,
                              .resourceUrl = base,
                              .patientManagementUrl = base,
                              .healthMonitorUrl = base};
    }

    // A session left by an earlier run of the program.
    void storeSession()
    {
        auto &entries = env.memoryStore->entries;
        entries.insert(refreshKey, QStringLiteral("refresh-1"));
        entries.insert(accessKey, QStringLiteral("access-1"));
        entries.insert(usernameKey, QStringLiteral("nurse.one"));
        entries.insert(displayNameKey, QStringLiteral("Nurse One"));
    }

    // Starts signed in with the stored session and waits for the broker to
    // have the user's logout topic.
    void startSignedIn()
    {
        storeSession();
        ASSERT_TRUE(env.start().ok());
        ASSERT_TRUE(AuthenticationMgr::instance().isSignedIn());
        ASSERT_TRUE(broker.waitForSubscription(QStringLiteral("user/nurse.one/logout")));
    }

    bool waitForLogoutEnd()
    {
        return waitFor([] {
            return !AuthenticationMgr::instance().isSignedIn() && !NotificationServiceMgr::instance().isRunning();
        });
    }

    static QString location() { return NavigationMgr::instance().router().location(); }
    static std::optional<QString> logOffReason()
    {
        const QUrl url(location());
        if (url.path() != QLatin1String("/login"))
            return QStringLiteral("not at the login screen: ") + location();
        const QUrlQuery query(url);
        if (!query.hasQueryItem(QStringLiteral("logOffReason")))
            return std::nullopt;
        return query.queryItemValue(QStringLiteral("logOffReason"), QUrl::FullyDecoded);
    }

    // What every end of a session leaves: the tokens gone, the names kept,
    // nobody signed in, nothing left of the session on screen.
    void expectSessionEndedKeepingTheNames()
    {
        const auto &entries = env.memoryStore->entries;
        EXPECT_FALSE(entries.contains(refreshKey));
        EXPECT_FALSE(entries.contains(accessKey));
        EXPECT_EQ(entries.value(usernameKey), QStringLiteral("nurse.one"));
        EXPECT_EQ(entries.value(displayNameKey), QStringLiteral("Nurse One"));
        auto &session = AuthenticationMgr::instance();
        EXPECT_FALSE(session.isSignedIn());
        EXPECT_EQ(session.currentUser(), UserDetails{});
        EXPECT_FALSE(DesktopWindowMgr::instance().isPreventClose());
        EXPECT_FALSE(NotificationServiceMgr::instance().isRunning());
        EXPECT_EQ(env.localNotifications->cancelAlls, 1);
        EXPECT_FALSE(BannerStatusHelper::instance().isConnectionLost.value());
        const auto token = QCoro::waitFor(session.getCurrentAccessToken());
        ASSERT_TRUE(token.ok());
        EXPECT_FALSE(token.value());
    }

    // The disconnect sound of a logout the user did not ask for: played once,
    // then its player is disposed of when it ends.
    void expectDisconnectSound()
    {
        ASSERT_TRUE(waitFor([this] { return env.audioPlayersMade() == 1 && env.audioPlayers[0] &&
                                            !env.audioPlayers[0]->played.isEmpty(); }));
        EXPECT_EQ(env.audioPlayers[0]->played, QStringList{QStringLiteral("sound/disconnected.wav")});
        env.audioPlayers[0]->finish();
        EXPECT_TRUE(waitFor([this] { return !env.audioPlayers[0] || env.audioPlayers[0]->disposed; }));
    }

    testsupport::AppTestEnvironment env;
    testsupport::BrokerLauncher broker;
    testsupport::FakeBackend backend;
};

TEST_F(AuthenticationSessionTest, ARestoredSessionEndsWhenTheServerForcesALogoutOfThisDevice)
{
    startSignedIn();
    BannerStatusHelper::instance().isConnectionLost.setValue(true);

    testsupport::MqttTestClient server;
    ASSERT_TRUE(server.connectAndWait(broker));
    ASSERT_TRUE(server.publishAndWait(QStringLiteral("user/nurse.one/logout"),
                                      testsupport::AppTestEnvironment::deviceId.toUtf8()));

    ASSERT_TRUE(waitForLogoutEnd());
    EXPECT_EQ(logOffReason(), std::optional(QStringLiteral("You have been logged out by the system")));
    expectSessionEndedKeepingTheNames();
    expectDisconnectSound();
    EXPECT_EQ(backend.count("POST", "/auth/logoff"), 0) << "the server ended it already";
}

TEST_F(AuthenticationSessionTest, AForcedLogoutOfAnotherDeviceOrWithoutADeviceEndsNothing)
{
    startSignedIn();
    auto &service = NotificationServiceMgr::instance().notificationService();
    service._onForcedLogout(QStringLiteral("another-device"));
    service._onForcedLogout(QString());

    auto &session = AuthenticationMgr::instance();
    EXPECT_TRUE(session.isSignedIn());
    EXPECT_TRUE(NotificationServiceMgr::instance().isRunning());
    EXPECT_TRUE(env.memoryStore->entries.contains(refreshKey));
    EXPECT_EQ(env.audioPlayersMade(), 0);
}

TEST_F(AuthenticationSessionTest, WhenServerAccessGivesTheSessionUpItEndsAsExpired)
{
    startSignedIn();
    ApiMgr::instance().logoutRequired.add({});

    ASSERT_TRUE(waitForLogoutEnd());
    EXPECT_EQ(logOffReason(), std::optional(QStringLiteral("Session expired. Please log in again.")));
    expectSessionEndedKeepingTheNames();
    expectDisconnectSound();
    EXPECT_EQ(backend.count("POST", "/auth/logoff"), 0);

    // Harmless once the session has ended.
    ApiMgr::instance().logoutRequired.add({});
    EXPECT_TRUE(testsupport::waitFor([] { return false; }, 50) == false);
    EXPECT_EQ(env.localNotifications->cancelAlls, 1);
}

TEST_F(AuthenticationSessionTest, ARestartAfterALogoutStartsSignedOutWithTheLastUsersNames)
{
    startSignedIn();
    QCoro::waitFor(AuthenticationMgr::instance().logout());
    ASSERT_TRUE(env.start().ok());

    auto &session = AuthenticationMgr::instance();
    EXPECT_FALSE(session.isSignedIn());
    EXPECT_EQ(session.currentUser(), (UserDetails{QStringLiteral("nurse.one"), QStringLiteral("Nurse One")}));
    const auto pair = QCoro::waitFor(session.getCurrentRefreshTokenAndUsername());
    ASSERT_TRUE(pair.ok());
    EXPECT_FALSE(pair.value().first);
    EXPECT_EQ(pair.value().second, std::optional(QStringLiteral("nurse.one")));
    EXPECT_FALSE(NotificationServiceMgr::instance().isRunning());
    EXPECT_FALSE(DesktopWindowMgr::instance().isPreventClose());
}

} // namespace

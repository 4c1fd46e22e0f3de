/*
 * Starts a sandbox server with its MQTT broker and checks it from outside, over HTTP and over
 * MQTT. A typical test signs in, hands the access token to send() and subscriber(), subscribes
 * before it causes a change, and then compares the published message with what the next HTTP
 * request reads. The later tests bring in larger parts: the stand-alone executable, the program's
 * own MQTT client, and the root screen operated with mouse clicks. Answers and messages arrive
 * asynchronously, so the tests wait with a limit before they compare.
 */
#include "SandboxServer.h"

#include "api/AbstractTokenSecureMgr.h"
#include "api/mqtt/NotificationMqttClient.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "core/SubscriptionGroup.h"
#include "pipeline/AlarmingNotificationIdProvider.h"
#include "repositories/UserNotificationsRepo.h"

#include "integration/SandboxSession.h"
#include "support/MqttTestClient.h"
#include "support/RecordingLogger.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include "api/wire/CategoryRecords.h"
#include "api/wire/LoggingRecords.h"
#include "api/wire/NotificationRecords.h"
#include "api/wire/PatientRecords.h"
#include "api/wire/ProfileRecords.h"
#include "api/wire/SoundRecords.h"
#include "api/wire/SubscriptionRecords.h"
#include "api/wire/TopologyRecords.h"
#include "api/wire/UpdateStatusRecords.h"
#include "api/wire/UserManagementRecords.h"
#include "api/wire/WireBase64.h"
#include "api/wire/WireJson.h"

#include <QDateTime>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using nlohmann::ordered_json;
using testsupport::MqttTestClient;
using testsupport::waitFor;

namespace {

// Mixed case matters: one sign-in test sends it in capitals and expects a refusal. Another test
// spells it out inside a JSON text, so the two have to be changed together.
constexpr auto kPassword = "s3cret-Pw";

struct Reply
{
    // Stays 0 when no HTTP answer arrived, which no expected status equals.
    int status = 0;
    QByteArray body;

    // A view into body, valid as long as this Reply exists. Parsing send(...).text() within one
    // expression works because the temporary lives until that expression ends; keeping the view
    // for later would not.
    std::string_view text() const { return {body.constData(), std::size_t(body.size())}; }
    // Text that is not JSON gives a null value, so a caller's is_object() check fails with the
    // text as its message.
    ordered_json json() const
    {
        auto parsed = WireJson::parse(text());
        return parsed ? parsed.value() : ordered_json();
    }
};

// The claims of a JWT, decoded on their own (base64url of a JSON object), as a
// client that only decodes the token reads them.
ordered_json jwtPart(const std::string &token, int index)
{
    // Index 0 is the header and 1 the claims. The signature is not checked here, so a decoded
    // claim says nothing about whether the server would accept the token.
    const QList<QByteArray> parts = QByteArray::fromStdString(token).split('.');
    if (parts.size() != 3)
        return {};
    // JWTs leave out the Base64 padding, which fromBase64 does not require.
    const QByteArray raw = QByteArray::fromBase64(parts[index], QByteArray::Base64UrlEncoding);
    auto parsed = WireJson::parse(std::string_view(raw.constData(), std::size_t(raw.size())));
    return parsed ? parsed.value() : ordered_json();
}

QByteArray dump(const ordered_json &json)
{
    return QByteArray::fromStdString(WireJson::dump(json));
}

// Port 0 lets the system pick free ports, so tests can run beside each other and beside a sandbox
// already running. The real ports have to be asked from the server once it has started.
SandboxOptions testOptions()
{
    SandboxOptions o;
    o.httpPort = 0;
    o.brokerPort = 0;
    o.password = QString::fromLatin1(kPassword);
    return o;
}

// Each test gets a server of its own, so notifications, subscriptions and categories changed by
// one test are not there in the next. That is why tests can rely on the initial counts.
class SandboxServerTest : public ::testing::Test
{
protected:
    // The server is a member and takes its options when it is constructed, so a derived fixture
    // has to pass other options through here; changing them in SetUp would be too late.
    explicit SandboxServerTest(SandboxOptions options = testOptions())
        : server(std::move(options))
    {
    }

    void SetUp() override
    {
        // Connected before start(), so lines logged during the start are kept too.
        QObject::connect(&server, &SandboxServer::logLine, [this](const QString &line) { lines << line; });
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    }

    // Sends one request and waits up to three seconds for the end of its answer. An empty body
    // goes without a content type, and an empty token without an authorization header, which is
    // how the tests ask as somebody not signed in. Paths are passed with their special characters
    // already percent-encoded.
    Reply send(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {},
               const std::string &accessToken = {})
    {
        QNetworkRequest request(QUrl(server.baseUrl() + pathAndQuery));
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        if (!accessToken.empty())
            request.setRawHeader("authorization", "Bearer " + QByteArray::fromStdString(accessToken));
        std::unique_ptr<QNetworkReply> reply(nam.sendCustomRequest(request, method, body));
        EXPECT_TRUE(waitFor([&] { return reply->isFinished(); }, 3000)) << method.constData() << " " << pathAndQuery.toStdString();
        // The attribute is unset when the connection failed, and toInt() then gives 0. The body is
        // read out before the reply is destroyed on return.
        return Reply{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    }

    // A failed sign-in is recorded as a failure and gives an empty result, so the test goes on and
    // its later checks fail as well. The device id matters to the forced logout, which addresses
    // the device signed in last.
    AuthResultDto signIn(const std::string &deviceId = "device-1")
    {
        const Reply r = send("POST", QStringLiteral("/auth/login"),
                             dump(AuthRequestDto{.username = "demo.nurse", .password = kPassword, .deviceId = deviceId}.toJson()));
        EXPECT_EQ(r.status, 200) << r.text();
        auto result = AuthResultDto::fromJsonText(r.text());
        EXPECT_TRUE(result) << r.text();
        return result ? result.value() : AuthResultDto{};
    }

    // An MQTT client connected to the sandbox's broker the way the program connects:
    // the access token as user name, no password.
    std::unique_ptr<MqttTestClient> subscriber(const std::string &accessToken, const QString &topic)
    {
        auto client = std::make_unique<MqttTestClient>();
        MqttTestClient::Options o;
        o.username = QString::fromStdString(accessToken);
        // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and this
        // function has to return one.
        EXPECT_TRUE(client->connectAndWait(server.brokerHost(), server.brokerPort(), o)) << client->errorString().toStdString();
        // Done before the client is handed out: a message that is not retained reaches just those
        // subscribed when it is published, so callers get their subscriber first and cause the
        // change second.
        EXPECT_TRUE(client->subscribeAndWait(topic));
        return client;
    }

    // Looks for a fragment in any line logged so far and does not wait. Callers ask after the
    // answer has come, or after a command has returned.
    bool logged(const QString &text) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.contains(text); });
    }

    SandboxServer server;
    QNetworkAccessManager nam;
    QStringList lines;
};

} // namespace

TEST_F(SandboxServerTest, ServesTheSetUpConfigurationOnAPlainHttpProbePort)
{
    // The program probes plain HTTP on 8080 and 5888 (besides two HTTPS candidates).
    const quint16 defaultPort = SandboxOptions{}.httpPort;
    // Checks the default of a fresh options object, not the running server, which was started with
    // port 0.
    EXPECT_TRUE(defaultPort == 5888 || defaultPort == 8080);

    const Reply r = send("GET", QStringLiteral("/setup-configuration"));
    ASSERT_EQ(r.status, 200);
    const ordered_json answer = r.json();
    ASSERT_TRUE(answer.is_object()) << r.text();
    // The fallback values are the opposite of what is expected, so a missing key fails the check
    // as surely as a wrong value.
    EXPECT_EQ(answer.value("apiVersion", 0), 1);
    EXPECT_EQ(answer.value("isDevelopment", true), false);
    // One server stands in for every service, so all of these addresses are the same base address.
    for (const char *key : {"loggingApiUrl", "notificationApiUrl", "unifiedConsumerUrl", "userManagementUrl",
                            "topologyUrl", "historyUrl", "resourceUrl", "patientManagementUrl", "healthMonitorUrl"}) {
        EXPECT_EQ(answer.value(key, ""), server.baseUrl().toStdString()) << key;
    }
    const QUrl broker(QString::fromStdString(answer.value("mqttBrokerUrl", "")));
    EXPECT_EQ(broker.scheme(), QStringLiteral("tcp"));
    EXPECT_EQ(broker.host(), QStringLiteral("127.0.0.1"));
    // Port 0 was asked for, so the answer must name the port the broker really got.
    EXPECT_EQ(broker.port(), server.brokerPort());
}

TEST_F(SandboxServerTest, SignInAnswersAnAuthResultWhoseAccessTokenIsAJwtNamingTheUser)
{
    // Typed in another case than the server's unique name, as users do.
    const Reply r = send("POST", QStringLiteral("/auth/login"),
                         dump(AuthRequestDto{.username = "Demo.NURSE", .password = kPassword, .deviceId = "d-1"}.toJson()));
    ASSERT_EQ(r.status, 200) << r.text();
    const auto result = AuthResultDto::fromJsonText(r.text());
    ASSERT_TRUE(result) << result.error().describe();
    // The answer carries the server's spelling of the name, not the one typed. Topics and claims
    // are built on that spelling.
    EXPECT_EQ(result->username, "demo.nurse");
    EXPECT_EQ(result->displayName, "Demo Nurse");
    EXPECT_TRUE(result->settings.isRelativeTime);
    EXPECT_FALSE(result->refreshToken.empty());

    const ordered_json header = jwtPart(result->accessToken, 0);
    const ordered_json claims = jwtPart(result->accessToken, 1);
    EXPECT_EQ(header.value("alg", ""), "HS256");
    EXPECT_EQ(header.value("typ", ""), "JWT");
    EXPECT_EQ(claims.value("unique_name", ""), "demo.nurse");
    // The first check needs the real clock: the token must not have run out by now. The second
    // compares the two claims with each other, so it is exact however long the test takes.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    EXPECT_GT(claims.value("exp", qint64(0)), now);
    EXPECT_EQ(claims.value("exp", qint64(0)) - claims.value("iat", qint64(0)), server.options().accessTokenLifetimeSeconds);

    // Neither the password nor a token reaches the request log.
    EXPECT_TRUE(logged(QStringLiteral("200 POST /auth/login")));
    // Goes through every line logged so far, those of the start included.
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains(QString::fromLatin1(kPassword))) << line.toStdString();
        EXPECT_FALSE(line.contains(QString::fromStdString(result->accessToken))) << line.toStdString();
        EXPECT_FALSE(line.contains(QString::fromStdString(result->refreshToken))) << line.toStdString();
    }
}

TEST_F(SandboxServerTest, SignInRefusesWrongCredentialsAndMalformedRequests)
{
    // Credentials that do not match give 401, whichever part is wrong, and a request that cannot
    // be read or lacks a field gives 400. The password is compared with its case, unlike the user
    // name in the test above.
    const struct
    {
        const char *what;
        QByteArray body;
        int status;
    } cases[] = {
        {"wrong password", dump(AuthRequestDto{"demo.nurse", "wrong", "d"}.toJson()), 401},
        {"password in another case", dump(AuthRequestDto{"demo.nurse", "S3CRET-PW", "d"}.toJson()), 401},
        {"unknown user", dump(AuthRequestDto{"someone", kPassword, "d"}.toJson()), 401},
        {"no device id", R"({"username":"demo.nurse","password":"s3cret-Pw"})", 400},
        {"not JSON", "username=demo.nurse", 400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Reply r = send("POST", QStringLiteral("/auth/login"), c.body);
        EXPECT_EQ(r.status, c.status);
        // The text of a refusal must not read as a sign-in result, so a client that parsed it
        // anyway would not take itself for signed in.
        EXPECT_FALSE(AuthResultDto::fromJsonText(r.text()));
    }
}

TEST_F(SandboxServerTest, ServicesAnswerOnlyAValidAccessToken)
{
    const AuthResultDto auth = signIn();
    // Changes the user name in the claims but keeps the header and the signature of the genuine
    // token. The signature covers the claims, so it no longer fits.
    ordered_json forgedClaims = jwtPart(auth.accessToken, 1);
    forgedClaims["unique_name"] = "someone.else";
    const QList<QByteArray> parts = QByteArray::fromStdString(auth.accessToken).split('.');
    const std::string forged =
        (parts[0] + '.' + dump(forgedClaims).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
         + '.' + parts[2])
            .toStdString();

    // No token, a text that is no token, and a well-formed token with a signature that does not
    // match all get the same answer.
    EXPECT_EQ(send("GET", QStringLiteral("/notifications/my")).status, 401);
    EXPECT_EQ(send("GET", QStringLiteral("/notifications/my"), {}, "not-a-jwt").status, 401);
    EXPECT_EQ(send("GET", QStringLiteral("/notifications/my"), {}, forged).status, 401);
    EXPECT_TRUE(logged(QStringLiteral("401 GET /notifications/my")));

    const Reply ok = send("GET", QStringLiteral("/notifications/my"), {}, auth.accessToken);
    ASSERT_EQ(ok.status, 200);
    // An answer of 200 is not enough: it has to parse as the record the program reads.
    EXPECT_TRUE(UserNotificationsResponseDto::fromJsonText(ok.text())) << ok.text();
}

TEST_F(SandboxServerTest, RefreshRotatesTheTokensOfTheSession)
{
    const AuthResultDto auth = signIn();
    // Kept as bytes so that exactly the same request can be sent a second time below.
    const QByteArray request = dump(RefreshTokenRequestDto{auth.refreshToken, "demo.nurse"}.toJson());

    const Reply r = send("POST", QStringLiteral("/auth/refresh"), request);
    ASSERT_EQ(r.status, 200) << r.text();
    const auto renewed = RefreshTokenResultDto::fromJsonText(r.text());
    ASSERT_TRUE(renewed) << r.text();
    EXPECT_NE(renewed->refreshToken, auth.refreshToken);
    EXPECT_NE(renewed->accessToken, auth.accessToken);
    EXPECT_EQ(jwtPart(renewed->accessToken, 1).value("unique_name", ""), "demo.nurse");
    EXPECT_EQ(send("GET", QStringLiteral("/subscriptions"), {}, renewed->accessToken).status, 200);

    // The used refresh token is spent; the new one belongs to its user only.
    EXPECT_EQ(send("POST", QStringLiteral("/auth/refresh"), request).status, 401);
    // A refusal for the wrong user does not use the token up: the same refresh token works in the
    // next request, where the user name is right.
    EXPECT_EQ(send("POST", QStringLiteral("/auth/refresh"),
                   dump(RefreshTokenRequestDto{renewed->refreshToken, "someone"}.toJson()))
                  .status,
              401);
    EXPECT_EQ(send("POST", QStringLiteral("/auth/refresh"),
                   dump(RefreshTokenRequestDto{renewed->refreshToken, "demo.nurse"}.toJson()))
                  .status,
              200);
}

TEST_F(SandboxServerTest, LogOffEndsTheSessionAndItsTokens)
{
    const AuthResultDto auth = signIn();
    const QByteArray logOff = dump(LogOffRequestDto{auth.refreshToken, "demo.nurse"}.toJson());

    // Even without an access token: the refresh token proves the session.
    EXPECT_EQ(send("POST", QStringLiteral("/auth/logoff"), logOff).status, 200);
    // The access token has not run out yet, so checking signature and lifetime would let it pass.
    // The server must also look whether its session still exists.
    EXPECT_EQ(send("GET", QStringLiteral("/subscriptions"), {}, auth.accessToken).status, 401);
    EXPECT_EQ(send("POST", QStringLiteral("/auth/refresh"),
                   dump(RefreshTokenRequestDto{auth.refreshToken, "demo.nurse"}.toJson()))
                  .status,
              401);
    // The session is gone, so repeating the same request is refused and not answered as done once
    // more.
    EXPECT_EQ(send("POST", QStringLiteral("/auth/logoff"), logOff).status, 401);
    EXPECT_TRUE(logged(QStringLiteral("demo.nurse logged off")));
}

class SandboxExpiredTokenTest : public SandboxServerTest
{
protected:
    // Static, because it runs to produce the argument of the base constructor, when no part of
    // this object exists yet.
    static SandboxOptions expiring()
    {
        SandboxOptions o = testOptions();
        // With a lifetime of 0 the expiry equals the time of issue, so the token has run out as
        // soon as it is handed over and the test need not wait.
        o.accessTokenLifetimeSeconds = 0;
        return o;
    }
    SandboxExpiredTokenTest()
        : SandboxServerTest(expiring())
    {
    }
};

TEST_F(SandboxExpiredTokenTest, AnAccessTokenPastItsLifetimeIsRefusedWhileTheSessionLives)
{
    const AuthResultDto auth = signIn();
    EXPECT_EQ(send("GET", QStringLiteral("/notifications/my"), {}, auth.accessToken).status, 401);
    // Refreshing takes the refresh token alone, so a client whose access token ran out can go on
    // without a new sign-in.
    EXPECT_EQ(send("POST", QStringLiteral("/auth/refresh"),
                   dump(RefreshTokenRequestDto{auth.refreshToken, "demo.nurse"}.toJson()))
                  .status,
              200);
}

TEST_F(SandboxServerTest, AnswersWhatTheProgramLoadsOnceSignedInAsItsOwnRecords)
{
    const AuthResultDto auth = signIn();
    const auto get = [&](const char *path) { return send("GET", QString::fromLatin1(path), {}, auth.accessToken); };
    // Takes the method as well, since the user's setting is changed with PUT further down.
    const auto post = [&](const QByteArray &method, const char *path, const ordered_json &body) {
        return send(method, QString::fromLatin1(path), dump(body), auth.accessToken);
    };

    const Reply subscriptions = get("/subscriptions");
    ASSERT_EQ(subscriptions.status, 200);
    const auto subs = wireListFromJson<LocationRoleSubscriptionDataDto>(subscriptions.json());
    ASSERT_TRUE(subs) << subscriptions.text();
    // The ids collected here feed the next three requests. With an empty list those checks would
    // pass without having looked at anything.
    ASSERT_FALSE(subs->empty());
    std::vector<std::string> subscribed;
    for (const auto &s : subs.value())
        subscribed.push_back(s.locationId);

    const Reply topology = post("POST", "/topology/myassign", MyAssignmentsRequestDto{subscribed}.toJson());
    const auto assigned = TopologyDto::fromJsonText(topology.text());
    ASSERT_TRUE(assigned) << topology.text();
    // Each subscribed location comes back once, as a unit or as a room, so the two counts add up
    // to the number asked for.
    EXPECT_EQ(assigned->units.size() + assigned->rooms.size(), subscribed.size());

    const Reply byLocation = post("POST", "/notifications/bylocation", NotificationsForLocationsRequestDto{subscribed}.toJson());
    const auto notifications = NotificationsForLocationsResponseDto::fromJsonText(byLocation.text());
    ASSERT_TRUE(notifications) << byLocation.text();
    // find() gives a null pointer for a missing key. Each location asked for needs an entry of its
    // own, whether or not it has notifications.
    for (const auto &id : subscribed)
        EXPECT_NE(notifications->locationIdToNotifications.find(id), nullptr) << id;

    // This request takes a bare JSON array of ids, not an object with a field around it.
    const Reply patients = post("POST", "/patient/bylocation", ordered_json(subscribed));
    const auto assignments = LocationAssignmentsResponseDto::fromJsonText(patients.text());
    ASSERT_TRUE(assignments) << patients.text();
    // A location appears with its patient or among the empty ones, so none may be left out. The
    // comparison is "at least", so more than one entry for a location is allowed.
    EXPECT_EQ(assignments->assignments.size() + assignments->emptyLocations.size() >= subscribed.size(), true);

    // Each path comes with a check that reads the answer with the program's own record types.
    // Where an empty answer would parse too, the check also asks for the content, such as roles
    // that are there or two profiles.
    const struct
    {
        const char *path;
        std::function<bool(const Reply &)> reads;
    } gets[] = {
        {"/notifications/my", [](const Reply &r) { return bool(UserNotificationsResponseDto::fromJsonText(r.text())); }},
        {"/topology/my", [](const Reply &r) {
             const auto t = TopologyDto::fromJsonText(r.text());
             return t && t->enterprise && !t->roles.empty();
         }},
        {"/topology/myannouncements", [](const Reply &r) { return bool(wireListFromJson<LocationIdAndTypeDto>(r.json())); }},
        {"/topology/unit-3w/roles", [](const Reply &r) {
             const auto roles = wireListFromJson<RoleDto>(r.json());
             return roles && !roles->empty();
         }},
        {"/categories", [](const Reply &r) {
             const auto tree = CategoryStructImmutableTreeNode::fromJsonText(r.text());
             return tree && tree->value.id == "0" && !tree->children.empty();
         }},
        {"/categories/custom", [](const Reply &r) {
             const auto list = wireListFromJson<CustomNotificationCategoryDto>(r.json());
             return list && list->size() == 2;
         }},
        {"/categories/version", [](const Reply &r) { return !r.body.isEmpty(); }},
        {"/config/profiles", [](const Reply &r) {
             const auto list = wireListFromJson<NotificationProfileDescriptionDto>(r.json());
             return list && list->size() == 2;
         }},
        {"/config/profiles/profile-night", [](const Reply &r) {
             const auto profile = NotificationProfileSettingsDto::fromJsonText(r.text());
             if (!profile || profile->abstractRoles.empty() || !profile->categorySettings.find("0"))
                 return false;
             // The settings under a key are still plain JSON after the profile has been read, so
             // the node goes through its own reader here. The size and key checks before it keep
             // the pointer from being null.
             return bool(_$CategoryNodeSettingsDtoFromJson(*profile->categorySettings.find("0")));
         }},
        {"/config/profiles/profile-default/categories/19", [](const Reply &r) {
             // Code blue takes the settings of the code alerts.
             const auto settings = NotificationCategorySettingsResponseDto::fromJsonText(r.text());
             return settings && settings->alertSettings.mode == NotificationDisplayMode::fullscreen;
         }},
        {"/sounds/lastUpdateId", [](const Reply &r) { return !r.body.isEmpty(); }},
        {"/sounds", [](const Reply &r) { return bool(CurrentNotificationSoundsDto::fromJsonText(r.text())); }},
        {"/auth/settings", [](const Reply &r) { return bool(UserManagementSettingsDto::fromJsonText(r.text())); }},
    };
    for (const auto &g : gets) {
        SCOPED_TRACE(g.path);
        const Reply r = get(g.path);
        EXPECT_EQ(r.status, 200);
        EXPECT_TRUE(g.reads(r)) << r.text();
    }

    // The template and its arguments travel separately in a record, and records are sent as an
    // array. The server's log tells how many it took, here one.
    EXPECT_EQ(post("POST", "/logging/save-logs",
                   ordered_json::array({TelemetryLogDto{"Api {endpoint} failed", {"/x"}, LogLevel::warning}.toJson()}))
                  .status,
              200);
    EXPECT_TRUE(logged(QStringLiteral("1 log record(s)")));

    // The user's own setting comes back with the next sign-in.
    EXPECT_EQ(post("PUT", "/user/settings", UserSettingUpdateDto{false}.toJson()).status, 200);
    EXPECT_FALSE(signIn().settings.isRelativeTime);
}

TEST_F(SandboxServerTest, ADemoNotificationReachesTheUsersTopicAndList)
{
    const AuthResultDto auth = signIn();
    // Subscribed before anything is sent, so each of the three messages below is received.
    auto mqtt = subscriber(auth.accessToken, server.userNotificationTopic());
    ASSERT_EQ(server.userNotificationTopic(), QStringLiteral("user/demo.nurse/notification/new"));

    // The same notification service reached in three ways, with what each leaves to the defaults:
    // no options at all give "Nurse call" with priority 5 as a banner. On the console the options
    // come first and the rest of the line, comma included, is the title.
    const struct
    {
        const char *how;
        std::function<void()> send;
        std::string title;
        std::int64_t priority;
        std::optional<NotificationDisplayMode> mode;
    } ways[] = {
        {"in-process", [&] { server.sendDemoNotification(); }, "Nurse call", 5, NotificationDisplayMode::banner},
        {"console", [&] { server.runCommand(QStringLiteral("notify --fullscreen --priority 9 Bed exit, room 301")); },
         "Bed exit, room 301", 9, NotificationDisplayMode::fullscreen},
        {"http", [&] { send("POST", QStringLiteral("/sandbox/notify"), R"({"title":"Lab result","priority":2})"); },
         "Lab result", 2, NotificationDisplayMode::banner},
    };
    // waitForMessages() takes the total since the client connected, not the number of new ones, so
    // the count runs on through the cases.
    int received = 0;
    for (const auto &w : ways) {
        SCOPED_TRACE(w.how);
        w.send();
        ASSERT_TRUE(mqtt->waitForMessages(++received));
        const auto &message = mqtt->messages().last();
        EXPECT_EQ(message.topic, server.userNotificationTopic());
        const auto n = MyNotificationDto::fromJsonText(std::string_view(message.payload.constData(), std::size_t(message.payload.size())));
        ASSERT_TRUE(n) << message.payload.constData();
        EXPECT_EQ(n->title, w.title);
        EXPECT_EQ(n->alert.priority, w.priority);
        EXPECT_EQ(n->alert.mode, w.mode);

        const auto mine = UserNotificationsResponseDto::fromJsonText(
            send("GET", QStringLiteral("/notifications/my"), {}, auth.accessToken).text());
        ASSERT_TRUE(mine);
        ASSERT_FALSE(mine->associatedNotifications.empty());
        // The list is in order of arrival, so the notification just sent is the last. The id is
        // the link between the MQTT message and the HTTP list.
        EXPECT_EQ(mine->associatedNotifications.back().id, n->id);
        EXPECT_EQ(mine->associatedNotifications.back().activeState, NotificationActiveState::pending);
    }
    // A bad location is told in the returned text, which the console can show to the user.
    EXPECT_EQ(server.runCommand(QStringLiteral("notify --location nowhere")), QStringLiteral("Unknown location nowhere."));
}

TEST_F(SandboxServerTest, TheUsersNotificationsCarryTheLevelTheyReachTheUserAtAndOfferItsActions)
{
    const AuthResultDto auth = signIn();
    // The demo user follows Ward 3 West and Room 301, nothing in Intensive Care.
    const struct
    {
        const char *location;
        const char *level;
    } cases[] = {{"room-301", "_4"}, {"room-302", "_3"}, {"unit-3w", "_3"}, {"room-icu-1", "_4"}, {"fac-1", "_2"}};
    // The suffix is the level at which the user is reached. Room 301 is followed itself and gives
    // _4, while room-302 gives _3, the level of the followed ward. Where nothing followed applies
    // the location's own level stands, as _4 for the intensive care room and _2 for fac-1.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.location);
        SandboxDemoNotificationRequest request;
        request.locationId = QString::fromLatin1(c.location);
        const auto sent = server.sendDemoNotification(request);
        ASSERT_TRUE(sent);
        const QString id = QString::fromStdString(sent->id);
        EXPECT_TRUE(id.endsWith(QLatin1String(c.level))) << sent->id;
        // Exactly one underscore means the level was added once. The console check below relies on
        // it when it cuts the id at the first underscore to get the pure one.
        EXPECT_EQ(id.count(QLatin1Char('_')), 1) << sent->id;
        const auto details = NotificationDetailsDto::fromJsonText(
            send("GET", QStringLiteral("/notifications/%1/details").arg(id), {}, auth.accessToken).text());
        ASSERT_TRUE(details);
        EXPECT_EQ(details->actions.accept, true);
        EXPECT_EQ(details->actions.escalate, true);
    }
    // The console takes the pure id as well, and tells the update by the id listed.
    const auto sent = server.sendDemoNotification();
    ASSERT_TRUE(sent);
    const QString id = QString::fromStdString(sent->id);
    // This topic is named after the full id with its level, though the command that follows uses
    // the id without it.
    auto mqtt = subscriber(auth.accessToken, QStringLiteral("api/notification/%1/update").arg(id));
    EXPECT_TRUE(server.runCommand(QStringLiteral("accept ") + id.section(QLatin1Char('_'), 0, 0)).startsWith("Accepted"));
    ASSERT_TRUE(mqtt->waitForMessages(1));
    const QByteArray &p = mqtt->messages().last().payload;
    const auto update = MyNotificationUpdateDto::fromJsonText(std::string_view(p.constData(), std::size_t(p.size())));
    ASSERT_TRUE(update);
    EXPECT_EQ(update->id, sent->id);
    EXPECT_EQ(update->status, HistoryNotificationStatus::accepted);
}

TEST_F(SandboxServerTest, StatusUpdatesMoveTheNotificationBetweenTheUsersLists)
{
    const AuthResultDto auth = signIn();
    const auto sent = server.sendDemoNotification();
    ASSERT_TRUE(sent);
    // arg() replaces the lowest numbered place first, so the id goes in here and %2 stays open.
    // Each later path.arg() then fills in the status.
    const QString path = QStringLiteral("/notifications/%1/updates?newStatus=%2").arg(QString::fromStdString(sent->id));
    const auto post = [&](NotificationStatus s) {
        return send("POST", path.arg(*WireEnum<NotificationStatus>::wireValue(s)), {}, auth.accessToken).status;
    };
    // Gives the sizes of the two lists as a pair, the open notifications first and the accepted
    // ones second, so each step below reads as "open, accepted".
    const auto lists = [&] {
        const auto mine = UserNotificationsResponseDto::fromJsonText(
            send("GET", QStringLiteral("/notifications/my"), {}, auth.accessToken).text());
        EXPECT_TRUE(mine);
        return std::pair{mine->associatedNotifications.size(), mine->acceptedNotifications.size()};
    };

    // This topic belongs to the location, so whoever follows it hears of the change, not just the
    // user who made it.
    auto mqtt = subscriber(auth.accessToken, QStringLiteral("api/locations/%1/notification/update")
                                                 .arg(QString::fromStdString(sent->locId)));

    // Delivery leaves the notification where it is: one open, none accepted. Acceptance then moves
    // it to the other list.
    EXPECT_EQ(post(NotificationStatus::delivered), 200);
    EXPECT_EQ(lists(), std::pair(std::size_t(1), std::size_t(0)));
    EXPECT_TRUE(logged(QStringLiteral("newStatus=4  (delivered)")));
    EXPECT_EQ(post(NotificationStatus::accepted), 200);
    EXPECT_EQ(lists(), std::pair(std::size_t(0), std::size_t(1)));

    // Each change is told on the location's update topic, accepted by this user.
    ASSERT_TRUE(mqtt->waitForMessages(2));
    // The first message tells the delivery and the second the acceptance, so the last one is the
    // one to read.
    const QByteArray &p = mqtt->messages().last().payload;
    const auto update = MyNotificationUpdateDto::fromJsonText(std::string_view(p.constData(), std::size_t(p.size())));
    ASSERT_TRUE(update) << p.constData();
    EXPECT_EQ(update->id, sent->id);
    EXPECT_EQ(update->status, HistoryNotificationStatus::accepted);
    EXPECT_EQ(update->sourceId, std::optional<std::string>("demo.nurse"));

    // A reset takes the acceptance back, and the notification is open again. Completion removes it
    // from both lists, which is why the next status change finds nothing and gets 404.
    EXPECT_EQ(post(NotificationStatus::reset), 200);
    EXPECT_EQ(lists(), std::pair(std::size_t(1), std::size_t(0)));
    EXPECT_EQ(post(NotificationStatus::completed), 200);
    EXPECT_EQ(lists(), std::pair(std::size_t(0), std::size_t(0)));

    EXPECT_EQ(post(NotificationStatus::accepted), 404);
    // The notification is already gone, yet the answer is 400 and not 404: a status value that
    // does not exist is refused before the notification is looked up.
    EXPECT_EQ(send("POST", path.arg(QStringLiteral("99")), {}, auth.accessToken).status, 400);
}

TEST_F(SandboxServerTest, TheSyncListsWhatStillAlertsAndTheConsoleEndsOrAcceptsIt)
{
    const AuthResultDto auth = signIn();
    const auto first = server.sendDemoNotification();
    ASSERT_TRUE(first);
    // Options without a value, such as --no-vibrate, may stand directly before the title.
    EXPECT_TRUE(server.runCommand(QStringLiteral("notify --min-volume 70 --sound 2 --no-vibrate Bed exit")).startsWith("Sent"));
    send("POST", QStringLiteral("/sandbox/notify"), R"({"title":"Lab result","minVolume":40,"sound":1,"vibrate":true})");
    // Returns the titles for comparing the order and the parsed list for looking into single
    // entries. Each call asks the server anew, so it shows the effect of the command before it.
    const auto alerting = [&] {
        const Reply r = send("GET", QStringLiteral("/notifications/sync"), {}, auth.accessToken);
        EXPECT_EQ(r.status, 200) << r.text();
        std::vector<std::string> titles;
        for (const auto &n : nlohmann::json::parse(r.text()))
            titles.push_back(n.at("title").get<std::string>());
        return std::pair{titles, nlohmann::json::parse(r.text())};
    };
    auto [titles, list] = alerting();
    // In the order sent, oldest first, so index 1 below is "Bed exit" and index 2 "Lab result".
    EXPECT_EQ(titles, (std::vector<std::string>{"Nurse call", "Bed exit", "Lab result"}));
    const auto bedExit = MyNotificationDto::fromJsonText(list.at(1).dump());
    ASSERT_TRUE(bedExit);
    EXPECT_EQ(bedExit->alert.minVol, 70);
    EXPECT_EQ(bedExit->alert.tone, 2);
    EXPECT_FALSE(bedExit->alert.vibrate);
    // The request named the field minVolume, while the record on the wire calls it minVol; reading
    // the plain JSON checks that name.
    EXPECT_EQ(list.at(2).at("alert").at("minVol"), 40);

    auto mqtt = subscriber(auth.accessToken, QStringLiteral("api/locations/%1/notification/update")
                                                 .arg(QString::fromStdString(first->locId)));
    // The latest still alerting by default; accepted ones alert no more.
    EXPECT_TRUE(server.runCommand(QStringLiteral("accept")).startsWith("Accepted"));
    // With no id given, the command took the newest, "Lab result", and left the two older ones
    // alerting.
    EXPECT_EQ(alerting().first, (std::vector<std::string>{"Nurse call", "Bed exit"}));
    // Naming the first one shows that an id overrides the default, which would have been "Bed
    // exit".
    EXPECT_TRUE(server.runCommand(QStringLiteral("end ") + QString::fromStdString(first->id)).startsWith("Ended"));
    EXPECT_EQ(alerting().first, (std::vector<std::string>{"Bed exit"}));
    // One message for the acceptance and one for the end, both on the location of the first
    // notification.
    ASSERT_TRUE(mqtt->waitForMessages(2));
    const QByteArray &p = mqtt->messages().last().payload;
    const auto ended = MyNotificationUpdateDto::fromJsonText(std::string_view(p.constData(), std::size_t(p.size())));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->id, first->id);
    EXPECT_EQ(ended->status, HistoryNotificationStatus::ended);

    EXPECT_EQ(server.runCommand(QStringLiteral("end nowhere")), QStringLiteral("Unknown notification nowhere."));
    // Ends "Bed exit", the last one alerting, so the next command has nothing to choose from and
    // says so.
    server.runCommand(QStringLiteral("end"));
    EXPECT_EQ(server.runCommand(QStringLiteral("accept")), QStringLiteral("No notification is alerting."));
}

TEST_F(SandboxServerTest, SubscriptionChangesArePublishedOnTheUsersSubscriptionTopic)
{
    const AuthResultDto auth = signIn();
    auto mqtt = subscriber(auth.accessToken, server.userSubscriptionTopic());
    const LocationRoleSubscriptionDataDto icu{"unit-icu", "unit-icu-nurse", false};
    const QByteArray body = dump(SubscriptionRequestDto{{icu}}.toJson());
    // Parses the newest message at each call, so it must be called after waitForMessages() has
    // seen one; last() needs a list that is not empty.
    const auto lastChange = [&] {
        const QByteArray &p = mqtt->messages().last().payload;
        return MqttUserSubscriptionDto::fromJsonText(std::string_view(p.constData(), std::size_t(p.size())));
    };
    const auto current = [&] {
        return wireListFromJson<LocationRoleSubscriptionDataDto>(
                   send("GET", QStringLiteral("/subscriptions"), {}, auth.accessToken).json())
            .value();
    };

    EXPECT_EQ(send("PATCH", QStringLiteral("/subscriptions/add"), body, auth.accessToken).status, 200);
    ASSERT_TRUE(mqtt->waitForMessages(1));
    ASSERT_TRUE(lastChange());
    EXPECT_EQ(lastChange()->type, MqttUserSubscriptionType::add);
    // The message carries the change and not the whole list: just the subscription that was added.
    EXPECT_EQ(lastChange()->subscriptions, std::vector{icu});
    EXPECT_EQ(current().back(), icu);

    // Adding it again changes nothing, so nothing is published before the removal.
    EXPECT_EQ(send("PATCH", QStringLiteral("/subscriptions/add"), body, auth.accessToken).status, 200);
    // If the repeated add had been published, it would be the second message, and the type check
    // below would meet "add" where it expects "remove".
    EXPECT_EQ(send("PATCH", QStringLiteral("/subscriptions/remove"), body, auth.accessToken).status, 200);
    ASSERT_TRUE(mqtt->waitForMessages(2));
    EXPECT_EQ(lastChange()->type, MqttUserSubscriptionType::remove);

    EXPECT_EQ(send("PATCH", QStringLiteral("/subscriptions/clear"), {}, auth.accessToken).status, 200);
    ASSERT_TRUE(mqtt->waitForMessages(3));
    EXPECT_EQ(lastChange()->type, MqttUserSubscriptionType::clear);
    // Clearing also takes away the subscriptions the demo user had from the start, not just the
    // one added here.
    EXPECT_TRUE(current().empty());
    // Three changes, three messages: the repeated add stayed silent.
    EXPECT_EQ(mqtt->messages().size(), 3);
}

TEST_F(SandboxServerTest, CustomCategoryAndRoleChangesAreToldOnTheConfigurationTopics)
{
    const AuthResultDto auth = signIn();
    auto categories = subscriber(auth.accessToken, QStringLiteral("api/config/notificationcategories"));
    // The plus sign is MQTT's wildcard for one topic level, here the profile id, so changes to any
    // profile arrive.
    auto profiles = subscriber(auth.accessToken, QStringLiteral("api/config/notificationprofiles/+"));
    const auto version = [&] { return send("GET", QStringLiteral("/categories/version"), {}, auth.accessToken).body; };
    const auto custom = [&] {
        return wireListFromJson<CustomNotificationCategoryDto>(
                   send("GET", QStringLiteral("/categories/custom"), {}, auth.accessToken).json())
            .value();
    };
    const QByteArray first = version();
    // Sent without an id, because the server gives one out. Changing and sending the same record
    // again serves the later steps.
    CustomNotificationCategoryDto made{.name = "Isolation", .parentCategoryId = "14", .iconId = 1, .iconColor = "ff000000"};

    EXPECT_EQ(send("POST", QStringLiteral("/categories/create"), dump(made.toJson()), auth.accessToken).status, 200);
    ASSERT_TRUE(categories->waitForMessages(1));
    // The new version tells a client that what it has stored of the categories is out of date.
    EXPECT_NE(version(), first);
    ASSERT_EQ(custom().size(), 3u);
    // A copy, since custom() returns a temporary list that is gone at the end of this line. The
    // two categories of the demo data come first, so the new one is at the back.
    const CustomNotificationCategoryDto created = custom().back();
    EXPECT_FALSE(created.id.empty());
    EXPECT_EQ(created.name, "Isolation");
    const auto tree = CategoryStructImmutableTreeNode::fromJsonText(
        send("GET", QStringLiteral("/categories"), {}, auth.accessToken).text());
    ASSERT_TRUE(tree);
    // Children are kept as plain JSON under their id, so the parent has to be read into a node
    // before its own children can be searched.
    const auto nurseCall = _$CategoryStructImmutableTreeNodeFromJson(*tree->children.find("14"));
    ASSERT_TRUE(nurseCall);
    EXPECT_NE(nurseCall->children.find(created.id), nullptr);

    made.name = "Strict isolation";
    const QString path = QStringLiteral("/categories/") + QString::fromStdString(created.id);
    EXPECT_EQ(send("PATCH", path, dump(made.toJson()), auth.accessToken).status, 200);
    ASSERT_TRUE(categories->waitForMessages(2));
    EXPECT_EQ(custom().back().name, "Strict isolation");
    // A category may not become its own parent.
    made.parentCategoryId = created.id;
    // The refusal is not published: the deletion that follows has to be the third message, and the
    // total at the end of the test is still three.
    EXPECT_EQ(send("PATCH", path, dump(made.toJson()), auth.accessToken).status, 404);
    EXPECT_EQ(send("DELETE", path, {}, auth.accessToken).status, 200);
    ASSERT_TRUE(categories->waitForMessages(3));
    EXPECT_EQ(custom().size(), 2u);
    EXPECT_EQ(send("DELETE", path, {}, auth.accessToken).status, 404);

    // The space is sent as %20 and must come back decoded, which the comparison with "Unit Clerk"
    // below shows.
    const QString roles = QStringLiteral("/config/profiles/profile-default/roles/Unit%20Clerk");
    EXPECT_EQ(send("PUT", roles, {}, auth.accessToken).status, 200);
    // Adding a role the profile already has is a conflict and leaves it unchanged, so the later
    // removal is the second message on the profile topic.
    EXPECT_EQ(send("PUT", roles, {}, auth.accessToken).status, 409);
    ASSERT_TRUE(profiles->waitForMessages(1));
    EXPECT_EQ(profiles->messages().last().topic, QStringLiteral("api/config/notificationprofiles/profile-default"));
    const auto settings = NotificationProfileSettingsDto::fromJsonText(
        send("GET", QStringLiteral("/config/profiles/profile-default"), {}, auth.accessToken).text());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->abstractRoles.back(), "Unit Clerk");
    EXPECT_EQ(send("DELETE", roles, {}, auth.accessToken).status, 200);
    ASSERT_TRUE(profiles->waitForMessages(2));
    // Role changes are told on the profile's topic alone; the subscriber for categories has
    // received nothing more.
    EXPECT_EQ(categories->messages().size(), 3);
}

TEST_F(SandboxServerTest, AForcedLogoutNamesTheDeviceOfTheLatestSignIn)
{
    // Must come before the first sign-in, while there is no device to name. The console answers
    // with a text and HTTP with 409.
    EXPECT_TRUE(server.runCommand(QStringLiteral("logout")).contains(QStringLiteral("Nobody has signed in")));
    EXPECT_EQ(send("POST", QStringLiteral("/sandbox/logout")).status, 409);

    const AuthResultDto auth = signIn("device-7");
    auto mqtt = subscriber(auth.accessToken, server.userLogoutTopic());
    server.runCommand(QStringLiteral("logout"));
    ASSERT_TRUE(mqtt->waitForMessages(1));
    EXPECT_EQ(mqtt->messages().last().topic, QStringLiteral("user/demo.nurse/logout"));
    // The payload is the bare device id, not JSON. A client compares it with its own id to know
    // whether it is the one meant.
    EXPECT_EQ(mqtt->messages().last().payload, QByteArray("device-7"));

    // A device named in the request takes the place of the one signed in last. This needs no
    // access token, unlike the services.
    EXPECT_EQ(send("POST", QStringLiteral("/sandbox/logout"), R"({"deviceId":"tablet-2"})").status, 200);
    ASSERT_TRUE(mqtt->waitForMessages(2));
    EXPECT_EQ(mqtt->messages().last().payload, QByteArray("tablet-2"));
}

TEST_F(SandboxServerTest, UnknownRequestsAnswer404AndAreLogged)
{
    const AuthResultDto auth = signIn();
    // Asked with a valid token, so the answer is about the path and not about the sign-in. A known
    // path with a method it does not serve gets 404 too.
    EXPECT_EQ(send("GET", QStringLiteral("/history/no-such-list/n-1"), {}, auth.accessToken).status, 404);
    EXPECT_EQ(send("DELETE", QStringLiteral("/subscriptions"), {}, auth.accessToken).status, 404);
    EXPECT_TRUE(logged(QStringLiteral("404 GET /history/no-such-list/n-1  (not served by the sandbox)")));
    EXPECT_TRUE(logged(QStringLiteral("404 DELETE /subscriptions")));
}

TEST(SandboxServerStartTest, RefusesAddressesOffLoopbackAndPortsInUse)
{
    // Listens for the whole test on a port the system picked, so the last case finds that port in
    // use.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    // The first three cases use port 0, so the address is the one reason for them to fail. The
    // last has a good address and fails for its port.
    const struct
    {
        const char *what;
        QString address;
        quint16 port;
    } cases[] = {
        {"all interfaces", QStringLiteral("0.0.0.0"), 0},
        {"a LAN address", QStringLiteral("192.168.1.20"), 0},
        {"not an address", QStringLiteral("localhost.example"), 0},
        {"port in use", QStringLiteral("127.0.0.1"), taken.serverPort()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SandboxOptions o = testOptions();
        o.address = c.address;
        o.httpPort = c.port;
        // A new server for each case, so that no error text is left over from the one before.
        SandboxServer server(o);
        EXPECT_FALSE(server.start());
        EXPECT_FALSE(server.errorString().isEmpty());
        EXPECT_FALSE(server.isRunning());
    }
}

TEST(SandboxExecutableTest, StopsWithTheProgramItStartedAndTakesItsBrokerAlong)
{
    QProcess sandbox;
    // What follows "--" is the program to start. The shell ends at once with 3, and that number
    // must come out as the sandbox's own exit code.
    sandbox.start(QStringLiteral(KORIMBA_SANDBOX_BIN),
                  {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--mqtt-port"), QStringLiteral("0"),
                   QStringLiteral("--"), QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("exit 3")});
    ASSERT_TRUE(sandbox.waitForFinished(10000));
    EXPECT_EQ(sandbox.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sandbox.exitCode(), 3);
    const QString out = QString::fromLocal8Bit(sandbox.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Host name to enter:  127.0.0.1"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("User name:           demo.nurse"))) << out.toStdString();
    // The broker's port was picked by the system, so the printed line is the one place to learn
    // it. The dots are escaped because they would otherwise match any character.
    const auto brokerPort = QRegularExpression(QStringLiteral("MQTT broker: +tcp://127\\.0\\.0\\.1:(\\d+)")).match(out);
    ASSERT_TRUE(brokerPort.hasMatch()) << out.toStdString();

    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), brokerPort.captured(1).toUShort());
    // The broker is a process of its own and could go on running after the sandbox. A refused
    // connection shows that nothing listens on its port any longer.
    EXPECT_FALSE(probe.waitForConnected(500)) << "the broker outlived the sandbox";
}

namespace {

// The session's tokens as the program's token source hands them out.
class SignedInTokens : public AbstractTokenSecureMgr
{
public:
    // Holds the access token alone; the test signs in beforehand and passes in what it got.
    explicit SignedInTokens(QString accessToken)
        : _accessToken(std::move(accessToken))
    {
    }
    QCoro::Task<Outcome<std::optional<QString>>> getCurrentAccessToken() override
    {
        co_return Outcome<std::optional<QString>>::success(_accessToken);
    }
    // Succeeds with an empty record, because this test does not go through a refresh.
    QCoro::Task<Outcome<RefreshTokenAndUsername>> getCurrentRefreshTokenAndUsername() override
    {
        co_return Outcome<RefreshTokenAndUsername>::success({});
    }
    // Keeps the new access token, so the next request for the current one returns it. The refresh
    // token is dropped.
    QCoro::Task<Outcome<>> saveNewAccessTokens(QString, QString accessToken) override
    {
        _accessToken = accessToken;
        co_return Outcome<>::success();
    }

private:
    QString _accessToken;
};

// mosquitto (log_type all) logs each granted subscription as "<time>: <client> <qos> <filter>".
bool brokerGranted(const QString &logFile, const QString &filter)
{
    QFile f(logFile);
    // Counts as "not yet", so a caller that polls can start before the broker has written its log.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The filter is escaped, since topics contain dots. The multiline option makes the anchors
    // hold for each line, so "100: device-42 1 api/sounds" matches the filter api/sounds, while a
    // longer topic beginning the same way does not.
    const QRegularExpression line(QStringLiteral("^\\d+: \\S+ [0-2] %1$").arg(QRegularExpression::escape(filter)),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(f.readAll())).hasMatch();
}

} // namespace

TEST_F(SandboxServerTest, TheProgramsMqttClientReceivesTheDemoNotificationAndTheForcedLogout)
{
    // The locator is shared by the whole test process. It is emptied here and at the end, so this
    // logger is used in this test and not by the next.
    ServiceLocator::reset();
    ServiceLocator::registerSingleton<Logger>(std::make_shared<testsupport::RecordingLogger>());
    const AuthResultDto auth = signIn("device-42");
    // The client is given a pointer to this object and uses it while it runs. It therefore stands
    // outside the inner block and outlives the client.
    SignedInTokens tokens(QString::fromStdString(auth.accessToken));
    // What the program takes from discovery and from the token.
    const QString brokerAddress = QString::fromStdString(server.setupConfiguration().value("mqttBrokerUrl", ""));
    const QString uniqueName = QString::fromStdString(jwtPart(auth.accessToken, 1).value("unique_name", ""));

    // The listeners below capture the two lists by reference, so these too are declared before the
    // client's block and destroyed after it.
    SubscriptionGroup group;
    QList<MyNotificationDto> notifications;
    QStringList logouts;
    {
        NotificationMqttClient client(brokerAddress, QStringLiteral("device-42"), uniqueName, &tokens,
                                      []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        group.add(client.onNotification().listen([&](const MyNotificationDto &n) { notifications << n; }));
        group.add(client.onForcedLogout().listen([&](const QString &device) { logouts << device; }));
        client.start();
        // The client subscribes on its own after start(), so the broker's log is what tells when.
        // A message sent before both topics are granted would be lost.
        ASSERT_TRUE(waitFor([&] { return brokerGranted(server.brokerLogFile(), server.userNotificationTopic())
                                         && brokerGranted(server.brokerLogFile(), server.userLogoutTopic()); }))
            << server.brokerLogFile().toStdString();

        SandboxDemoNotificationRequest request;
        request.title = QStringLiteral("Bed exit");
        request.fullscreen = true;
        const auto sent = server.sendDemoNotification(request);
        ASSERT_TRUE(sent);
        ASSERT_TRUE(waitFor([&] { return !notifications.isEmpty(); }));
        // Compares all fields with what the server says it sent, so nothing may be lost on the way
        // through JSON, the broker and the client.
        EXPECT_EQ(notifications.first(), *sent);

        server.runCommand(QStringLiteral("logout"));
        ASSERT_TRUE(waitFor([&] { return !logouts.isEmpty(); }));
        EXPECT_EQ(logouts.first(), QStringLiteral("device-42"));

        QFile log(server.brokerLogFile());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        // The client signs in at the broker with the token as its user name, and a broker that
        // logs everything could write that down.
        EXPECT_FALSE(log.readAll().contains(QByteArray::fromStdString(auth.accessToken)))
            << "the broker log shows the access token";

        // The listeners go first, so no event reaches the lists while the client is being shut
        // down; then the client stops before the block destroys it.
        group.dispose();
        client.dispose();
    }
    ServiceLocator::reset();
}

TEST_F(SandboxServerTest, ServesTwoWavSoundsAndAnnouncesEveryChangeWithANewUpdateId)
{
    const AuthResultDto auth = signIn();
    // The answer is compared as raw bytes. It must equal the id inside the list, since a client
    // may learn it from either place.
    const auto updateId = [&] { return send("GET", QStringLiteral("/sounds/lastUpdateId"), {}, auth.accessToken).body; };
    auto list = CurrentNotificationSoundsDto::fromJsonText(send("GET", QStringLiteral("/sounds"), {}, auth.accessToken).text());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->sounds.size(), 2u);
    EXPECT_EQ(QByteArray::fromStdString(list->updateId), updateId());
    EXPECT_EQ(list->sounds[0].id, 1);
    // The lock is what makes the deletion of sound 1 fail further down.
    EXPECT_EQ(list->sounds[0].isLocked, true);
    for (const SoundNameDto &name : list->sounds) {
        auto sound = NotificationSoundDto::fromJsonText(
            send("GET", QStringLiteral("/sounds/%1").arg(name.id), {}, auth.accessToken).text());
        ASSERT_TRUE(sound);
        const auto bytes = WireBase64::decode(sound->data);
        ASSERT_TRUE(bytes);
        EXPECT_GT(bytes->size(), 1000u);
        // A WAV file begins with "RIFF", then four bytes of length, then "WAVE" at offset 8. The
        // size check before it rules out a bare header.
        EXPECT_EQ(bytes->substr(0, 4), "RIFF");
        EXPECT_EQ(bytes->substr(8, 4), "WAVE");
    }

    auto mqtt = subscriber(auth.accessToken, QStringLiteral("api/sounds"));
    // Read again after the subscription and right before the change, so the difference found below
    // comes from the renaming.
    const QByteArray before = updateId();
    EXPECT_EQ(send("PATCH", QStringLiteral("/sounds/2?newName=Soft%20Chime"), {}, auth.accessToken).status, 200);
    ASSERT_TRUE(mqtt->waitForMessages(1));
    EXPECT_NE(updateId(), before);
    list = CurrentNotificationSoundsDto::fromJsonText(send("GET", QStringLiteral("/sounds"), {}, auth.accessToken).text());
    EXPECT_EQ(list->sounds[1].name, "Soft Chime");
    // Renaming raises the version, so a client that has stored this sound can tell that its copy
    // is older.
    EXPECT_EQ(list->sounds[1].version, 2);

    const Reply created = send("POST", QStringLiteral("/sounds"),
                               dump(NewSoundRequestDto{.name = "Beep", .data = WireBase64::encode("RIFF")}.toJson()),
                               auth.accessToken);
    EXPECT_EQ(created.status, 200);
    EXPECT_EQ(created.json(), ordered_json(3));
    ASSERT_TRUE(mqtt->waitForMessages(2));
    EXPECT_EQ(send("DELETE", QStringLiteral("/sounds/3"), {}, auth.accessToken).status, 200);
    // A locked sound gives 403, which tells a forbidden deletion from one of a sound that does not
    // exist.
    EXPECT_EQ(send("DELETE", QStringLiteral("/sounds/1"), {}, auth.accessToken).status, 403);
    EXPECT_EQ(send("GET", QStringLiteral("/sounds/3"), {}, auth.accessToken).status, 404);
    ASSERT_TRUE(mqtt->waitForMessages(3));
    // Renaming, creating and deleting made one message each; the refused deletion made none.
    EXPECT_EQ(mqtt->messages().size(), 3);
}

namespace {

// The program as a user meets it, signed in at the sandbox: the root screen in
// a window, toasts and ringing as the session shows and plays them.
class SandboxWalkTest : public testsupport::SandboxSession
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp ends just that function. This macro carries it on,
        // so that the screen is not loaded on a session that never came up.
        ASSERT_NO_FATAL_FAILURE(SandboxSession::SetUp());
        // The session's own subscription has to stand before a test sends its notification, or the
        // message would pass it by.
        ASSERT_TRUE(waitForSubscription(sandbox.userNotificationTopic()));
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
        ASSERT_TRUE(waitShown(QStringLiteral("MainAuthenticatedAppShell")));
    }

    // An item can count as visible while it is still fading in or has no size yet, so its opacity
    // and width are checked as well.
    bool shown(const QString &objectName) const
    {
        QQuickItem *item = testsupport::ScreenTester::findVisible(screen.window()->contentItem(), objectName);
        return item && item->opacity() > 0 && item->width() > 0;
    }
    bool waitShown(const QString &objectName) const
    {
        return waitFor([&] { return shown(objectName); }, 5000);
    }
    // The " 1 " is the quality of service the broker logs before the topic. The whole log is
    // searched, so a subscription granted earlier counts, and so does a longer topic that begins
    // with this one.
    bool waitForSubscription(const QString &topic) const
    {
        return waitFor([&] {
            // Opened anew at each poll, because the broker keeps adding to the file.
            QFile log(sandbox.brokerLogFile());
            return log.open(QIODevice::ReadOnly) && QString::fromUtf8(log.readAll()).contains(QStringLiteral(" 1 ") + topic);
        });
    }

    testsupport::ScreenTester screen;
};

TEST_F(SandboxWalkTest, ANotificationOpenedFromItsToastIsAcceptedAndMovesToTheAcceptedList)
{
    const auto sent = sandbox.sendDemoNotification({});
    ASSERT_TRUE(sent);
    // As a server names a user's notification: its pure id and the level of
    // the room the demo user follows.
    const QString id = QString::fromStdString(sent->id);
    ASSERT_TRUE(id.endsWith(QStringLiteral("_4"))) << sent->id;
    // Asks again at each call and gives an empty value when nothing rings.
    const auto ringing = [] { return AlarmingNotificationIdProvider::instance().notificationId(); };
    ASSERT_TRUE(waitFor([&] { return ringing() == id; }));

    // A reference to the live list, so the waits below see toasts that are added later.
    const auto &toasts = env.localNotifications->shown;
    ASSERT_TRUE(waitFor([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts.last().title, QStringLiteral("Nurse call"));
    // Handing back the payload is what a tap on the toast does; the route to the notification has
    // to come from it alone.
    env.localNotifications->tap(toasts.last().payload);
    ASSERT_TRUE(waitShown(QStringLiteral("NotificationDetailsView")));
    EXPECT_TRUE(NavigationMgr::instance().router().location().startsWith(QStringLiteral("/notifications/") + id));

    // The server offers the actions of a notification at one level.
    ASSERT_TRUE(waitShown(QStringLiteral("acceptButton"))) << "only: " << shown(QStringLiteral("closeButton"));
    EXPECT_TRUE(shown(QStringLiteral("escalateButton")));
    // Where the acceptance will be told.
    ASSERT_TRUE(waitForSubscription(QStringLiteral("api/locations/room-301/notification/update")));
    // Not null, because waitShown() has just found the button. The subscription above has to stand
    // first, since the acceptance comes back over that topic.
    QQuickItem *accept = testsupport::ScreenTester::findVisible(screen.window()->contentItem(), QStringLiteral("acceptButton"));
    // The mouse event needs a point of the window, so the button's middle is converted from its
    // own coordinates to those of the scene.
    const QPointF centre = accept->mapToScene(QPointF(accept->width() / 2, accept->height() / 2));
    // The user reads it before acting: the content is in and marked viewed.
    ASSERT_TRUE(waitFor([&] { return served(QStringLiteral("POST /notifications/") + id + QStringLiteral("/updates?newStatus=5")) == 1; }));
    // Started before the click, so an error message shown because of it is caught by the check for
    // empty messages below.
    keepSnackbars();
    QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    // Waits for the request in the server's log, so it is known that the click was sent to the
    // server and did not just change the screen.
    ASSERT_TRUE(waitFor([&] {
        return std::any_of(lines.cbegin(), lines.cend(), [&](const QString &l) {
            return l.contains(QStringLiteral("POST /notifications/") + id + QStringLiteral("/updates?newStatus=7"));
        });
    })) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.empty()) << messages.front().message.toStdString();
    // Accepting has to stop the ringing and take back the toast, both of which happen after the
    // request and are therefore waited for.
    EXPECT_TRUE(waitFor([&] { return !ringing().has_value(); })) << ringing().value_or(QString()).toStdString();
    EXPECT_TRUE(waitFor([&] { return env.localNotifications->cancelled.contains(toasts.last().id); }));

    // The user's list holds it as accepted, and so does the list on screen.
    const auto repo = UserNotificationsRepo::acquire();
    // Both halves must hold at the same moment: listed as accepted and no longer listed as active.
    EXPECT_TRUE(waitFor([&] {
        const auto &state = repo->notificationsState.value();
        return state.hasData() && state.data()->acceptedNotifications().contains(id)
               && !state.data()->activeNotifications().contains(id);
    }));
    // Balances acquire(). The check above does not leave the test when it fails, so this line is
    // reached either way.
    repo->release();
    EXPECT_EQ(screen.errors().toStdString(), std::string());
    // After the acceptance the details have to close by themselves and leave the main screen,
    // where the next click goes.
    ASSERT_TRUE(waitShown(QStringLiteral("MainAuthenticatedAppShell")));
    ASSERT_TRUE(screen.click(QStringLiteral("notifications")));
    ASSERT_TRUE(waitShown(QStringLiteral("acceptedHeader")));
    ASSERT_TRUE(waitShown(QStringLiteral("notificationRow_") + id));
    // Positions in the scene can be compared even when the items have different parents. Called
    // for items that waitShown() has found, since the result of the search is used unchecked.
    const auto sceneY = [&](const QString &name) {
        QQuickItem *item = testsupport::ScreenTester::findVisible(screen.window()->contentItem(), name);
        return item->mapToScene(QPointF(0, 0)).y();
    };
    // The vertical position grows downwards, so a larger value puts the row below the header of
    // the accepted ones.
    EXPECT_GT(sceneY(QStringLiteral("notificationRow_") + id), sceneY(QStringLiteral("acceptedHeader")));
}

} // namespace

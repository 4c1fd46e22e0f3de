/*
 * Runs ApiMgr::trySetupApis against real listeners on loopback addresses. A typed host is turned
 * into candidate addresses, at most four: HTTPS on 443 and 7888, plain HTTP on 8080 and 5888. They
 * are probed side by side, one result is picked, and only a success installs its ConnectionInfo in
 * the manager. The tests cover which answer wins, the limits on size and time, the ban on plain
 * addresses in an HTTPS answer, and what happens when discoveries overlap. Later tests follow the
 * installed addresses into refreshCurrentApis, init and the service clients. Since the ports are
 * fixed, each test takes its host from LoopbackHost.
 */
#include "api/ApiMgr.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "support/FakeBackend.h"
#include "support/FixedTokenSource.h"
#include "support/LoopbackHost.h"
#include "support/RecordingLogger.h"
#include "support/SetupConfigurationAnswer.h"
#include "support/TestCertificates.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace std::chrono_literals;
using testsupport::FakeAnswer;
using testsupport::FakeBackend;
using testsupport::LoopbackHost;
using testsupport::RecordingLogger;

namespace {

constexpr QByteArrayView kSetupPath = "/setup-configuration";

// A complete set-up answer with a key the client must ignore; `edit` changes it first.
QByteArray setupAnswer(const std::function<void(nlohmann::ordered_json &)> &edit = {})
{
    return testsupport::setupConfigurationAnswer([&](nlohmann::ordered_json &j) {
        // Added before `edit` runs, so every answer built here carries the unknown key, and each
        // success shows that it does no harm.
        j["somethingElse"] = {{"ignored", true}};
        if (edit)
            edit(j);
    });
}

// Accepts connections and never answers (probes on it run into their
// limit), or closes each at once.
class SilentServer
{
public:
    // With closeAtOnce a probe fails quickly during its handshake; without it the probe hangs
    // until its time limit.
    explicit SilentServer(bool closeAtOnce = false) : _closeAtOnce(closeAtOnce) {}

    bool listen(const QHostAddress &address, quint16 port)
    {
        QObject::connect(&_server, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *s = _server.nextPendingConnection()) {
                ++_accepted;
                if (_closeAtOnce)
                    s->abort();
                // Holding the socket keeps the connection open, so that the client sees silence
                // and not a close.
                _held.push_back(std::unique_ptr<QTcpSocket>(s));
            }
        });
        return _server.listen(address, port);
    }
    int accepted() const { return _accepted; }

private:
    QTcpServer _server;
    // Must stay declared after _server. The sockets are children of the server, and members are
    // destroyed in reverse order, so the sockets go first and are taken off their parent; the
    // other way round they would be deleted twice.
    std::vector<std::unique_ptr<QTcpSocket>> _held;
    bool _closeAtOnce;
    int _accepted = 0;
};

class ApiDiscoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServiceLocator::reset();
        ServiceLocator::registerSingleton<Logger>(logger);
        // Fetched after the reset, so the test gets a manager without a stored connection and
        // without an earlier init.
        mgr = &ApiMgr::instance();
        // Long enough for the delayed answers used below, the slowest of which takes 250 ms. Tests
        // that need another limit set it again themselves.
        mgr->setProbeTimeLimit(2s);
        host = LoopbackHost::textForCurrentTest();
    }
    void TearDown() override { ServiceLocator::reset(); }

    // Listens on the host's port; the port is fixed by the discovery rules.
    void listen(FakeBackend &backend, quint16 port, const QString &onHost = {})
    {
        // An empty `onHost` stands for the test's own host; a second address is passed only where
        // two hosts are compared.
        const QHostAddress address(onHost.isEmpty() ? host : onHost);
        ASSERT_TRUE(backend.listen(address, port)) << "cannot listen on " << address.toString().toStdString() << ":"
                                                   << port;
    }

    ApiSetupResult discover(const QString &text) { return QCoro::waitFor(mgr->trySetupApis(text)); }

    QString endpoint(quint16 port, bool https) const
    {
        const QString scheme = https ? QStringLiteral("https://") : QStringLiteral("http://");
        const QString portPart = port == 443 ? QString() : QStringLiteral(":%1").arg(port);
        return scheme + host + portPart + QStringLiteral("/setup-configuration");
    }

    // Checks both sides of the manager's state: the flag that the services are set up, and the
    // connection data, which must still be empty. It suits only tests that have stored nothing
    // through init.
    void expectNothingInstalled() const
    {
        EXPECT_FALSE(mgr->apisSetUp());
        EXPECT_TRUE(mgr->connectionInfo().isEmpty()) << mgr->connectionInfo().toString().toStdString();
    }

    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    ApiMgr *mgr = nullptr;
    QString host;
    FakeBackend at8080;
    FakeBackend at5888;
};

// The rules for picking the answer of the four probes. The HTTPS candidates
// (443 and 7888) have nobody listening: they refuse the connection.
struct ProbeCase
{
    const char *name;
    // None: nobody listens on that port.
    std::optional<FakeAnswer> at8080 = std::nullopt;
    std::optional<FakeAnswer> at5888 = std::nullopt;
    // Has no default on purpose of use: every row names its code and status, while the fields with
    // defaults are given only where they matter.
    ApiResultCode code;
    int statusCode;
    quint16 endpointPort = 0; // 0: whichever failure came first
    // The version the manager reports afterwards. It is kept even when the discovery fails,
    // provided the version could be read; otherwise it stays 0.
    int apiVersion = 0;
    // None means that the result must carry no error at all. An HTTP failure such as a 404 has a
    // code and a status but no error.
    std::optional<ApiSetupError::Kind> errorKind = std::nullopt;
};

// GoogleTest finds this function by the argument's type and prints the row's name in place of its
// raw bytes.
void PrintTo(const ProbeCase &c, std::ostream *os)
{
    *os << c.name;
}

class ApiDiscoveryPickTest : public ApiDiscoveryTest, public ::testing::WithParamInterface<ProbeCase>
{
};

TEST_P(ApiDiscoveryPickTest, PicksTheResult)
{
    const ProbeCase &c = GetParam();
    // A port without an answer gets no listener, so its probe is refused just like the two HTTPS
    // ones.
    if (c.at8080) {
        listen(at8080, 8080);
        at8080.on("GET", kSetupPath.toByteArray(), *c.at8080);
    }
    if (c.at5888) {
        listen(at5888, 5888);
        at5888.on("GET", kSetupPath.toByteArray(), *c.at5888);
    }

    const ApiSetupResult result = discover(host);

    EXPECT_EQ(toString(result.code), toString(c.code));
    EXPECT_EQ(result.statusCode, c.statusCode);
    if (c.endpointPort != 0) {
        EXPECT_EQ(result.endpoint, endpoint(c.endpointPort, false));
    }
    // Compared for failures too, because the version is taken over separately from the addresses.
    EXPECT_EQ(mgr->apiVersion(), c.apiVersion);
    if (c.errorKind) {
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->kind, *c.errorKind) << result.error->message.toStdString();
    } else {
        EXPECT_FALSE(result.error.has_value()) << result.error->message.toStdString();
    }

    if (c.code == ApiResultCode::success) {
        ASSERT_TRUE(result.connectionInfo.has_value());
        EXPECT_EQ(result.connectionInfo->hostname, host);
        EXPECT_EQ(mgr->connectionInfo(), *result.connectionInfo);
        EXPECT_TRUE(mgr->apisSetUp());
    } else {
        EXPECT_FALSE(result.connectionInfo.has_value());
    }

    // Slower probes may still be answered: they must change nothing.
    QTest::qWait(350);
    if (c.code == ApiResultCode::success)
        EXPECT_EQ(mgr->connectionInfo(), *result.connectionInfo);
    else
        expectNothingInstalled();
    EXPECT_EQ(mgr->apiVersion(), c.apiVersion);
}

const auto valid = [] { return FakeAnswer::json(setupAnswer()); };
// Takes any JSON value, so that numbers, text and null can all stand in the version field. Only
// the number 1 and the negative -3 lead to success in the table; 0, 2, null and a missing key are
// versions not supported, and the text "1" is a bad answer.
const auto withVersion = [](nlohmann::ordered_json v) {
    return FakeAnswer::json(setupAnswer([v](auto &j) { j["apiVersion"] = v; }));
};
const auto without = [](const char *key) {
    return FakeAnswer::json(setupAnswer([key](auto &j) { j.erase(key); }));
};

// A 200 ends the discovery at once, whether its content is usable or not: the HTML page on 8080
// beats the valid answer that 5888 gives 150 ms later. Other statuses let the remaining probes go
// on, so a valid answer 60 ms after a 404 still wins. If no 200 comes, the later failure is
// reported: a 500 after 100 ms replaces an immediate 404, and the other way round. With nobody
// listening, the status is 0 and the error is that of a socket.
INSTANTIATE_TEST_SUITE_P(
    Rules, ApiDiscoveryPickTest,
    ::testing::Values(
        ProbeCase{.name = "Status200AfterA404Wins",
                  .at8080 = FakeAnswer::statusOnly(404),
                  .at5888 = valid().after(60),
                  .code = ApiResultCode::success,
                  .statusCode = 200,
                  .endpointPort = 5888,
                  .apiVersion = 1},
        ProbeCase{.name = "Status200WinsBeforeASlower404",
                  .at8080 = FakeAnswer::statusOnly(404).after(250),
                  .at5888 = valid(),
                  .code = ApiResultCode::success,
                  .statusCode = 200,
                  .endpointPort = 5888,
                  .apiVersion = 1},
        ProbeCase{.name = "NonJsonOn200EndsAtOnceDespiteALaterSuccess",
                  .at8080 = FakeAnswer::text("<html>hello</html>"),
                  .at5888 = valid().after(150),
                  .code = ApiResultCode::exception,
                  .statusCode = 200,
                  .endpointPort = 8080,
                  .errorKind = ApiSetupError::Kind::badAnswer},
        ProbeCase{.name = "JsonArrayOn200",
                  .at8080 = FakeAnswer::json("[1,2]"),
                  .code = ApiResultCode::exception,
                  .statusCode = 200,
                  .endpointPort = 8080,
                  .errorKind = ApiSetupError::Kind::badAnswer},
        ProbeCase{.name = "AddressOfAnotherType",
                  .at8080 = FakeAnswer::json(setupAnswer([](auto &j) { j["topologyUrl"] = 5; })),
                  .code = ApiResultCode::exception,
                  .statusCode = 200,
                  .endpointPort = 8080,
                  .apiVersion = 1,
                  .errorKind = ApiSetupError::Kind::badAnswer},
        ProbeCase{.name = "VersionOfAnotherType",
                  .at8080 = withVersion("1"),
                  .code = ApiResultCode::exception,
                  .statusCode = 200,
                  .endpointPort = 8080,
                  .errorKind = ApiSetupError::Kind::badAnswer},
        ProbeCase{.name = "LaterOf500And404Wins",
                  .at8080 = FakeAnswer::statusOnly(500).after(100),
                  .at5888 = FakeAnswer::statusOnly(404),
                  .code = ApiResultCode::serverError,
                  .statusCode = 500,
                  .endpointPort = 8080},
        ProbeCase{.name = "LaterOf404And500Wins",
                  .at8080 = FakeAnswer::statusOnly(500),
                  .at5888 = FakeAnswer::statusOnly(404).after(100),
                  .code = ApiResultCode::serverError,
                  .statusCode = 404,
                  .endpointPort = 5888},
        ProbeCase{.name = "NothingListens",
                  .code = ApiResultCode::exception,
                  .statusCode = 0,
                  .errorKind = ApiSetupError::Kind::socket},
        ProbeCase{.name = "Version0",
                  .at8080 = withVersion(0),
                  .code = ApiResultCode::serverVersionNotSupported,
                  .statusCode = 200,
                  .endpointPort = 8080,
                  .apiVersion = 0},
        ProbeCase{.name = "VersionAbsent",
                  .at8080 = without("apiVersion"),
                  .code = ApiResultCode::serverVersionNotSupported,
                  .statusCode = 200,
                  .endpointPort = 8080,
                  .apiVersion = 0},
        ProbeCase{.name = "VersionNull",
                  .at8080 = withVersion(nullptr),
                  .code = ApiResultCode::serverVersionNotSupported,
                  .statusCode = 200,
                  .endpointPort = 8080,
                  .apiVersion = 0},
        ProbeCase{.name = "Version2",
                  .at8080 = withVersion(2),
                  .code = ApiResultCode::serverVersionNotSupported,
                  .statusCode = 200,
                  .endpointPort = 8080,
                  .apiVersion = 2},
        ProbeCase{.name = "VersionNegative",
                  .at8080 = withVersion(-3),
                  .code = ApiResultCode::success,
                  .statusCode = 200,
                  .endpointPort = 8080,
                  .apiVersion = -3},
        ProbeCase{.name = "UnifiedConsumerMayBeAbsent",
                  .at8080 = without("unifiedConsumerUrl"),
                  .code = ApiResultCode::success,
                  .statusCode = 200,
                  .endpointPort = 8080,
                  .apiVersion = 1},
        ProbeCase{.name = "MissingTopologyUrl",
                  .at8080 = without("topologyUrl"),
                  .at5888 = valid().after(150),
                  .code = ApiResultCode::missingRequiredUrls,
                  .statusCode = 200,
                  .endpointPort = 8080,
                  .apiVersion = 1},
        ProbeCase{.name = "EmptyMqttUrl",
                  .at8080 = FakeAnswer::json(setupAnswer([](auto &j) { j["mqttBrokerUrl"] = ""; })),
                  .code = ApiResultCode::missingRequiredUrls,
                  .statusCode = 200,
                  .endpointPort = 8080,
                  .apiVersion = 1}),
    [](const auto &info) { return std::string(info.param.name); });

// The size rules, at the plain-HTTP candidate 8080; the others are refused.
constexpr qsizetype kLargestAnswer = 1024 * 1024;

// A complete set-up answer of exactly this many bytes.
QByteArray answerOfSize(qsizetype size)
{
    // Each space adds exactly one byte, since JSON text does not escape it.
    const auto padded = [](std::size_t padding) {
        return setupAnswer([padding](auto &j) { j["padding"] = std::string(padding, ' '); });
    };
    // Measures the answer with empty padding and fills up the difference. If the bare answer had
    // 900 bytes, the 1048576 wanted would take 1047676 spaces. `size` must not be below the bare
    // length, or the negative difference would turn into a huge count.
    return padded(std::size_t(size - padded(0).size()));
}

struct SizeCase
{
    const char *name;
    FakeAnswer answer;
    ApiResultCode code;
    int statusCode;
    std::optional<ApiSetupError::Kind> errorKind = std::nullopt;
};

void PrintTo(const SizeCase &c, std::ostream *os)
{
    *os << c.name;
}

class ApiDiscoverySizeTest : public ApiDiscoveryTest, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P(ApiDiscoverySizeTest, ReadsNoAnswerLargerThanAMegabyte)
{
    const SizeCase &c = GetParam();
    // Leaves room for the large bodies, so that a refusal comes from the size and not from the
    // clock.
    mgr->setProbeTimeLimit(5s);
    listen(at8080, 8080);
    at8080.on("GET", kSetupPath.toByteArray(), c.answer);

    const ApiSetupResult result = discover(host);

    EXPECT_EQ(toString(result.code), toString(c.code));
    EXPECT_EQ(result.statusCode, c.statusCode);
    EXPECT_EQ(result.endpoint, endpoint(8080, false));
    if (c.errorKind) {
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->kind, *c.errorKind) << result.error->message.toStdString();
    } else {
        EXPECT_FALSE(result.error.has_value()) << result.error->message.toStdString();
    }
    if (c.code == ApiResultCode::success) {
        ASSERT_TRUE(result.connectionInfo.has_value());
        EXPECT_EQ(mgr->connectionInfo(), *result.connectionInfo);
    } else {
        // An answer that is too large must not leave any part of itself behind, even though its
        // status was 200.
        expectNothingInstalled();
    }
}

// The limit itself is allowed and one byte more is not: 1048576 bytes succeed and 1048577 give
// tooLarge, in one piece or in chunks. An announced length of 10485760 is enough for a refusal
// without the body. A stream of chunks that never ends is cut off once it has passed the limit.
// The 404 with two megabytes stays a plain server error, because its body does not count.
INSTANTIATE_TEST_SUITE_P(
    Limit, ApiDiscoverySizeTest,
    ::testing::Values(
        SizeCase{"ExactlyAMegabyte", FakeAnswer::json(answerOfSize(kLargestAnswer)), ApiResultCode::success, 200},
        SizeCase{"ExactlyAMegabyteInChunks", FakeAnswer::json(answerOfSize(kLargestAnswer)).inChunks(),
                 ApiResultCode::success, 200},
        SizeCase{"OneByteMore", FakeAnswer::json(answerOfSize(kLargestAnswer + 1)), ApiResultCode::exception, 200,
                 ApiSetupError::Kind::tooLarge},
        SizeCase{"OneByteMoreInChunks", FakeAnswer::json(answerOfSize(kLargestAnswer + 1)).inChunks(),
                 ApiResultCode::exception, 200, ApiSetupError::Kind::tooLarge},
        SizeCase{"TenMegabytes", FakeAnswer::json(answerOfSize(10 * kLargestAnswer)), ApiResultCode::exception, 200,
                 ApiSetupError::Kind::tooLarge},
        // Ended as soon as the size is known, long before the time limit.
        SizeCase{"TenMegabytesAnnouncedButNotSent",
                 FakeAnswer::json(R"({"apiVersion": 1, )").withHeader("Content-Length", "10485760"),
                 ApiResultCode::exception, 200, ApiSetupError::Kind::tooLarge},
        SizeCase{"ChunksWithoutEnd", FakeAnswer::json(QByteArray(kLargestAnswer + 1, ' ')).inChunks(true),
                 ApiResultCode::exception, 200, ApiSetupError::Kind::tooLarge},
        // The status alone decides an answer other than 200.
        SizeCase{"A404WithALargeBody", FakeAnswer::text(QByteArray(2 * kLargestAnswer, 'x'), 404),
                 ApiResultCode::serverError, 404}),
    [](const auto &info) { return std::string(info.param.name); });

// The HTTPS candidate 443 answers with a certificate of the test CA; nothing
// else listens.
struct HttpsCase
{
    const char *name;
    // Runs last on an answer whose addresses are already encrypted, so a row only has to state
    // what it makes worse.
    std::function<void(nlohmann::ordered_json &)> edit;
    ApiResultCode code;
    std::optional<ApiSetupError::Kind> errorKind = std::nullopt;
};

void PrintTo(const HttpsCase &c, std::ostream *os)
{
    *os << c.name;
}

class ApiDiscoveryHttpsTest : public ApiDiscoveryTest, public ::testing::WithParamInterface<HttpsCase>
{
};

TEST_P(ApiDiscoveryHttpsTest, AnAnswerOverHttpsNamesNoPlainHttpAddress)
{
    const HttpsCase &c = GetParam();
    // The certificate is issued for the test's host, the name under which the client connects.
    testsupport::TestCertificates certificates({host});
    ASSERT_TRUE(certificates.isValid()) << certificates.errorString().toStdString();
    // Keeps the test CA trusted while this object lives; without it the handshake would fail and
    // no answer would be read.
    testsupport::ScopedTrustedCa trusted(certificates.ca());
    FakeBackend at443;
    at443.useTls(certificates.serverConfiguration());
    listen(at443, 443);
    at443.on("GET", kSetupPath.toByteArray(), FakeAnswer::json(setupAnswer([&](auto &j) {
                 for (auto &value : j) {
                     if (value.is_string() && value.template get<std::string>().starts_with("http:"))
                         value = "https:" + value.template get<std::string>().substr(5);
                 }
                 // The broker's address has a scheme of its own, which the loop above does not
                 // touch.
                 j["mqttBrokerUrl"] = "mqtts://localhost:8883";
                 c.edit(j);
             })));

    const ApiSetupResult result = discover(host);

    EXPECT_EQ(toString(result.code), toString(c.code));
    EXPECT_EQ(result.statusCode, 200);
    EXPECT_EQ(result.endpoint, endpoint(443, true));
    ASSERT_EQ(at443.requests().size(), 1);
    if (c.errorKind) {
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->kind, *c.errorKind) << result.error->message.toStdString();
        // One plain address refuses the whole answer; the encrypted ones beside it are not
        // installed either.
        expectNothingInstalled();
    } else {
        ASSERT_FALSE(result.error.has_value()) << result.error->message.toStdString();
        ASSERT_TRUE(result.connectionInfo.has_value());
        EXPECT_EQ(result.connectionInfo->authenticationUrl, QStringLiteral("https://localhost:9004/um"));
        EXPECT_EQ(mgr->connectionInfo(), *result.connectionInfo);
    }
}

// The two rows differ in a single field. With the sign-in address back on plain HTTP the result
// turns from success into insecureAddress, though the status is still 200.
INSTANTIATE_TEST_SUITE_P(
    Downgrade, ApiDiscoveryHttpsTest,
    ::testing::Values(HttpsCase{"EncryptedAddressesAreInstalled", [](auto &) {}, ApiResultCode::success},
                      HttpsCase{"APlainHttpSignInIsRefused",
                                [](auto &j) { j["userManagementUrl"] = "http://localhost:9004/um"; },
                                ApiResultCode::exception, ApiSetupError::Kind::insecureAddress}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ApiDiscoveryTest, AllProbesRunIntoTheTimeLimit)
{
    mgr->setProbeTimeLimit(300ms);
    // All four ports are taken, so no probe can be refused and each has to end by the limit. That
    // separates this failure, of kind timeout, from the socket error of a host where nobody
    // listens.
    SilentServer s443, s8080, s7888, s5888;
    const QHostAddress address(host);
    // The process must be allowed to bind port 443, which many systems keep for privileged users.
    ASSERT_TRUE(s443.listen(address, 443)) << "cannot bind port 443";
    ASSERT_TRUE(s8080.listen(address, 8080));
    ASSERT_TRUE(s7888.listen(address, 7888));
    ASSERT_TRUE(s5888.listen(address, 5888));

    const ApiSetupResult result = discover(host);

    EXPECT_EQ(result.code, ApiResultCode::exception);
    EXPECT_EQ(result.statusCode, 0);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->kind, ApiSetupError::Kind::timeout);
    EXPECT_EQ(result.error->message, QStringLiteral("Request timed out"));
    expectNothingInstalled();
}

TEST_F(ApiDiscoveryTest, ProbesTheFourCandidatesOfTheTrimmedHost)
{
    // The HTTPS candidates reach their ports, where the connection is
    // closed during the TLS handshake.
    SilentServer at443(true), at7888(true);
    ASSERT_TRUE(at443.listen(QHostAddress(host), 443)) << "cannot bind port 443";
    ASSERT_TRUE(at7888.listen(QHostAddress(host), 7888));
    listen(at8080, 8080);
    listen(at5888, 5888);
    // The quick 503 must not end the discovery, since the good answer on 5888 comes 100 ms later.
    at8080.on("GET", "/setup-configuration", FakeAnswer::statusOnly(503));
    at5888.on("GET", "/setup-configuration", FakeAnswer::json(setupAnswer()).after(100));

    const ApiSetupResult result = discover(QStringLiteral(" \t") + host + QStringLiteral("  "));

    ASSERT_EQ(result.code, ApiResultCode::success);
    EXPECT_EQ(result.endpoint, endpoint(5888, false));
    // The stored name is the trimmed one; blanks or a tab in it would spoil every address built
    // from it.
    EXPECT_EQ(mgr->connectionInfo().hostname, host);
    for (FakeBackend *b : {&at8080, &at5888}) {
        ASSERT_EQ(b->requests().size(), 1);
        const auto &r = b->requests().front();
        EXPECT_EQ(r.target, QByteArray("/setup-configuration"));
        // A probe goes to a host that has not proved to be the right server, so it must not carry
        // a sign-in token.
        EXPECT_FALSE(r.hasHeader("authorization"));
    }
    // One connection for each HTTPS candidate: a handshake that fails is not tried again.
    EXPECT_EQ(at443.accepted(), 1);
    EXPECT_EQ(at7888.accepted(), 1);
}

TEST_F(ApiDiscoveryTest, InstallsTheAnswerInFieldOrder)
{
    listen(at8080, 8080);
    at8080.on("GET", "/setup-configuration", FakeAnswer::json(setupAnswer([](auto &j) {
                  // A null address is treated like a missing one: this service is optional, and
                  // its field ends up empty below.
                  j["unifiedConsumerUrl"] = nullptr;
              })));

    const ApiSetupResult result = discover(host);

    ASSERT_EQ(result.code, ApiResultCode::success);
    // Written out in full because several keys differ from the field they fill: "mqttBrokerUrl"
    // goes to mqttUrl, "notificationApiUrl" to notificationUrl and "userManagementUrl" to
    // authenticationUrl. A mix-up between two services would show as a wrong port.
    const ConnectionInfo expected{
        .hostname = host,
        .mqttUrl = "mqtt://localhost:1883",
        .loggingUrl = "http://localhost:9001/logging",
        .notificationUrl = "http://localhost:9002/ns",
        .unifiedConsumerUrl = "",
        .authenticationUrl = "http://localhost:9004/um",
        .topologyUrl = "http://localhost:9005/topology",
        .historyUrl = "http://localhost:9006/history",
        .resourceUrl = "http://localhost:9007/resource",
        .patientManagementUrl = "http://localhost:9008/pm",
        .healthMonitorUrl = "http://localhost:9009/hm",
    };
    EXPECT_EQ(*result.connectionInfo, expected);
    EXPECT_EQ(mgr->connectionInfo(), expected);
    // Nothing is logged by a discovery.
    EXPECT_TRUE(logger->records.isEmpty());
    EXPECT_TRUE(logger->errors.isEmpty());
}

TEST_F(ApiDiscoveryTest, DevelopmentServersHaveLocalhostReplacedByTheHost)
{
    listen(at8080, 8080);
    struct Row
    {
        const char *name;
        // Holds JSON and not a bool, so that null can mark the row in which the key is left out.
        nlohmann::ordered_json isDevelopment; // null: key absent
        bool replaced;
    };
    const Row rows[] = {{"true", true, true}, {"false", false, false}, {"absent", nullptr, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with a fresh manager; otherwise a row that installs nothing could pass
        // on the data of the row before.
        ServiceLocator::reset();
        mgr = &ApiMgr::instance();
        at8080.on("GET", "/setup-configuration", FakeAnswer::json(setupAnswer([&](auto &j) {
                      j["mqttBrokerUrl"] = "mqtts://localhost:8883";
                      // Has "localhost" twice, once as the host and once in the query, to show
                      // that the replacement covers the whole text.
                      j["historyUrl"] = "http://localhost:9006/h?back=localhost";
                      j["unifiedConsumerUrl"] = "http://localhost:9003/uc";
                      // Names another host and must come through unchanged in all three rows.
                      j["resourceUrl"] = "http://files.example:9007/resource";
                      if (!row.isDevelopment.is_null())
                          j["isDevelopment"] = row.isDevelopment;
                  })));

        const ApiSetupResult result = discover(host);

        ASSERT_EQ(result.code, ApiResultCode::success);
        const ConnectionInfo &info = *result.connectionInfo;
        const QString name = row.replaced ? host : QStringLiteral("localhost");
        EXPECT_EQ(info.mqttUrl, QStringLiteral("mqtts://%1:8883").arg(name));
        // arg() fills both places of %1, so the expected text has the host twice when it is
        // replaced and "localhost" twice when it is not.
        EXPECT_EQ(info.historyUrl, QStringLiteral("http://%1:9006/h?back=%1").arg(name));
        EXPECT_EQ(info.unifiedConsumerUrl, QStringLiteral("http://%1:9003/uc").arg(name));
        EXPECT_EQ(info.resourceUrl, QStringLiteral("http://files.example:9007/resource"));
        EXPECT_EQ(mgr->connectionInfo(), info);
    }
}

TEST_F(ApiDiscoveryTest, ANewerDiscoveryEndsTheOlderOneWhichInstallsNothing)
{
    // A second loopback address, so that both discoveries can use the fixed port 8080 with
    // different servers.
    const QString otherHost = LoopbackHost::textForCurrentTest(1);
    FakeBackend other8080;
    listen(at8080, 8080);
    listen(other8080, 8080, otherHost);
    // The older host takes 200 ms and the newer 50 ms, so the older probe is still open when the
    // newer discovery begins and when it ends.
    at8080.on("GET", "/setup-configuration", FakeAnswer::json(setupAnswer()).after(200));
    other8080.on("GET", "/setup-configuration", FakeAnswer::json(setupAnswer()).after(50));

    QCoro::Task<ApiSetupResult> older = mgr->trySetupApis(host);
    // Makes sure the older probe has reached its server, so that it is a running discovery that
    // gets replaced.
    ASSERT_TRUE(at8080.waitForRequests(1));
    QCoro::Task<ApiSetupResult> newer = mgr->trySetupApis(otherHost);

    // Ends with a result of its own kind, superseded, so a caller waiting on the older call is not
    // left hanging and can tell this from a failed host.
    const ApiSetupResult olderResult = QCoro::waitFor(older);
    EXPECT_EQ(olderResult.code, ApiResultCode::exception);
    ASSERT_TRUE(olderResult.error.has_value());
    EXPECT_EQ(olderResult.error->kind, ApiSetupError::Kind::superseded);
    EXPECT_FALSE(olderResult.connectionInfo.has_value());

    const ApiSetupResult newerResult = QCoro::waitFor(newer);
    ASSERT_EQ(newerResult.code, ApiResultCode::success);
    EXPECT_EQ(mgr->connectionInfo().hostname, otherHost);

    // The older host's answer comes after all: it changes nothing.
    QTest::qWait(250);
    // The 250 ms of waiting outlast the older server's 200 ms, so its valid answer would have
    // shown up here if it were still taken.
    EXPECT_EQ(mgr->connectionInfo(), *newerResult.connectionInfo);
}

TEST_F(ApiDiscoveryTest, TextThatIsNotAHostIsRefusedWithoutARequest)
{
    listen(at8080, 8080);
    at8080.on("GET", "/setup-configuration", FakeAnswer::json(setupAnswer()));
    // Answers any other path with a valid set-up too, so that a request sent to a wrongly built
    // address would be noticed as a success.
    at8080.setFallback([](const auto &) { return FakeAnswer::json(setupAnswer()); });

    // Each text breaks one rule: a foreign scheme, a path with a query, a user name, a blank
    // inside, a fragment behind the port, and no text at all, plain or made of blanks.
    for (const QString &text : {QStringLiteral("ftp://") + host, host + QStringLiteral("/x?"),
                                QStringLiteral("user@") + host, host + QStringLiteral(" evil"),
                                host + QStringLiteral(":8080/#"), QString(), QStringLiteral("   ")}) {
        SCOPED_TRACE(text.toStdString());
        const ApiSetupResult result = discover(text);
        EXPECT_EQ(result.code, ApiResultCode::exception);
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->kind, ApiSetupError::Kind::invalidHost);
        // No candidate was formed, so there is no address the failure could belong to.
        EXPECT_TRUE(result.endpoint.isEmpty());
    }
    // Lets the event loop run a moment, so that a request sent by mistake would arrive before the
    // log is checked.
    QTest::qWait(50);
    EXPECT_TRUE(at8080.requests().isEmpty());
    expectNothingInstalled();
}

TEST_F(ApiDiscoveryTest, AHostWithAPortProbesOnlyTheHttpsCandidate)
{
    // "https://host:port/…" is the only well-formed candidate; here the peer
    // closes the connection during the TLS handshake.
    SilentServer atPort(true);
    ASSERT_TRUE(atPort.listen(QHostAddress(host), 8443));
    // A valid answer waits on the usual port. Had the typed port been ignored, the discovery would
    // succeed and the test would fail.
    listen(at8080, 8080);
    at8080.on("GET", "/setup-configuration", FakeAnswer::json(setupAnswer()));

    const ApiSetupResult result = discover(host + QStringLiteral(":8443"));

    EXPECT_EQ(result.code, ApiResultCode::exception);
    EXPECT_EQ(result.statusCode, 0);
    EXPECT_EQ(atPort.accepted(), 1);
    EXPECT_TRUE(at8080.requests().isEmpty());
    expectNothingInstalled();
}

// A host typed with a scheme or a port, or an IPv6 address without brackets:
// only the candidates that fit are probed, and the result is that of a probe
// that ran.
TEST_F(ApiDiscoveryTest, AHostTypedWithASchemeOrAPortGetsTheFailureOfTheProbeThatRan)
{
    listen(at8080, 8080);
    at8080.on("GET", "/setup-configuration", FakeAnswer::statusOnly(503));
    FakeBackend ipv6At5888;
    // The IPv6 address takes part through port 5888 only; its other candidates are refused.
    ASSERT_TRUE(ipv6At5888.listen(QHostAddress::LocalHostIPv6, 5888));
    ipv6At5888.on("GET", "/setup-configuration", FakeAnswer::statusOnly(404));
    struct Row
    {
        QString text;
        ApiResultCode code;
        QString endpoint;
        int statusCode;
    };
    const Row rows[] = {
        // Nobody listens on the plain-HTTP port 5888 of the host.
        {host + QStringLiteral(":5888"), ApiResultCode::exception, endpoint(5888, false), 0},
        {QStringLiteral("http://") + host, ApiResultCode::serverError, endpoint(8080, false), 503},
        {QStringLiteral("HTTP://") + host + QStringLiteral(":8080/"), ApiResultCode::serverError, endpoint(8080, false), 503},
        {QStringLiteral("::1"), ApiResultCode::serverError, QStringLiteral("http://[::1]:5888/setup-configuration"), 404},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        // The log is shared by all rows, so it is emptied before each; the check for no requests
        // then speaks of this row alone.
        at8080.clearRequests();
        const ApiSetupResult result = discover(row.text);
        EXPECT_EQ(result.code, row.code);
        EXPECT_EQ(result.endpoint, row.endpoint);
        EXPECT_EQ(result.statusCode, row.statusCode);
        if (row.code == ApiResultCode::exception) {
            ASSERT_TRUE(result.error.has_value());
            EXPECT_EQ(result.error->kind, ApiSetupError::Kind::socket) << result.error->message.toStdString();
            EXPECT_EQ(result.error->osErrorMessage, std::optional(QStringLiteral("Connection refused")));
            // The valid listener on 8080 must be left alone when another port was typed.
            EXPECT_TRUE(at8080.requests().isEmpty());
        }
    }
    expectNothingInstalled();
}

TEST_F(ApiDiscoveryTest, RefreshCurrentApisRunsOnlyWhileNothingIsInstalled)
{
    listen(at8080, 8080);
    at8080.on("GET", "/setup-configuration", FakeAnswer::json(setupAnswer()));

    // A blank stored host: nothing to discover.
    ConnectionInfo blank;
    blank.hostname = QStringLiteral("  ");
    // The blank host is accepted by init; it is the refresh that finds nothing to look for and
    // leaves the manager as it was.
    ASSERT_TRUE(mgr->init(blank, std::make_shared<testsupport::FixedTokenSource>()).ok());
    QCoro::waitFor(mgr->refreshCurrentApis());
    EXPECT_FALSE(mgr->apisSetUp());

    // A stored host: discovered once, then never again.
    ServiceLocator::reset();
    // A fresh manager is needed because init works only once for each.
    mgr = &ApiMgr::instance();
    ConnectionInfo stored;
    stored.hostname = host;
    // An outdated address that the discovery has to replace; the check further down expects the
    // one from the answer.
    stored.notificationUrl = QStringLiteral("http://127.0.0.1:1/old");
    ASSERT_TRUE(mgr->init(stored, std::make_shared<testsupport::FixedTokenSource>()).ok());
    EXPECT_EQ(mgr->connectionInfo(), stored);
    // Stored data is available at once but does not count as set up, and init sends no request.
    // This is the state in which the refresh has work to do.
    EXPECT_FALSE(mgr->apisSetUp());
    EXPECT_TRUE(at8080.requests().isEmpty());

    QCoro::waitFor(mgr->refreshCurrentApis());
    EXPECT_TRUE(mgr->apisSetUp());
    EXPECT_EQ(mgr->connectionInfo().notificationUrl, QStringLiteral("http://localhost:9002/ns"));
    EXPECT_EQ(at8080.requests().size(), 1);

    // Now the services are set up, so the call returns without a probe and the count stays at 1.
    QCoro::waitFor(mgr->refreshCurrentApis());
    QTest::qWait(50);
    EXPECT_EQ(at8080.requests().size(), 1);
}

TEST_F(ApiDiscoveryTest, TheClientsFollowTheAddressesInForce)
{
    // Before init: no service object.
    auto before = QCoro::waitFor(mgr->notificationServiceApiClient.clearAllSubscriptions());
    EXPECT_EQ(before.statusCode(), 503);
    EXPECT_EQ(before.bodyText(), QStringLiteral("Service unavailable: API client not initialized"));

    // After init with nothing stored: no address, a service that is not set up.
    ASSERT_TRUE(mgr->init(ConnectionInfo{}, std::make_shared<testsupport::FixedTokenSource>()).ok());
    const auto unset = QCoro::waitFor(mgr->notificationServiceApiClient.clearAllSubscriptions());
    EXPECT_EQ(unset.statusCode(), 503);
    EXPECT_EQ(unset.bodyText(), QStringLiteral("Service unavailable: API client not initialized"));

    // After discovery: the discovered address.
    listen(at8080, 8080);
    at8080.on("GET", "/setup-configuration", FakeAnswer::json(setupAnswer([this](auto &j) {
                  // Points the service at the backend that also answers the discovery, so the 204
                  // below proves that the client has moved there. The address ends in a slash, and
                  // the path must still come out as "/ns/subscriptions/clear" with a single one.
                  j["notificationApiUrl"] = QStringLiteral("http://%1:8080/ns/").arg(host).toStdString();
              })));
    at8080.on("PATCH", "/ns/subscriptions/clear", FakeAnswer::statusOnly(204));
    ASSERT_EQ(discover(host).code, ApiResultCode::success);
    EXPECT_EQ(QCoro::waitFor(mgr->notificationServiceApiClient.clearAllSubscriptions()).statusCode(), 204);
    EXPECT_EQ(at8080.count("PATCH", "/ns/subscriptions/clear"), 1);
}

TEST_F(ApiDiscoveryTest, InitCanRunOnlyOnce)
{
    ConnectionInfo first;
    first.hostname = QStringLiteral("first.example");
    ASSERT_TRUE(mgr->init(first, std::make_shared<testsupport::FixedTokenSource>()).ok());
    // Kept to show that a refused second init leaves the token manager in place, not just the
    // connection data.
    const auto tokens = mgr->tokenMgr();

    ConnectionInfo second;
    second.hostname = QStringLiteral("second.example");
    // Refused as a whole: the second host is not stored and the second token source is not taken,
    // so clients built on the first keep working.
    EXPECT_FALSE(mgr->init(second, std::make_shared<testsupport::FixedTokenSource>()).ok());
    EXPECT_EQ(mgr->connectionInfo(), first);
    EXPECT_EQ(mgr->tokenMgr(), tokens);
}

} // namespace

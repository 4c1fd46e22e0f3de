// No failure leaves a service client as anything but a status: the guard's
// 503s, the exception interceptor's 408 and 499, the time limits of the
// factories, and what gets logged.

#include "api/clients/HealthMonitorApiClient.h"
#include "api/clients/HistoryApiClient.h"
#include "api/clients/LoggingApiClient.h"
#include "api/clients/NotificationServiceApiClient.h"
#include "api/clients/PatientManagementApiClient.h"
#include "api/clients/ResourceApiClient.h"
#include "api/clients/TopologyApiClient.h"
#include "api/clients/UnifiedConsumerClient.h"
#include "api/clients/UserManagementApiClient.h"
#include "api/rest/MonitorOnlyAuthenticator.h"
#include "core/NetworkResponse.h"
#include "core/ServiceLocator.h"
#include "support/ConsoleCapture.h"
#include "support/FakeBackend.h"
#include "support/RecordingLogger.h"
#include "support/TestTokenInjector.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <QTcpServer>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace testsupport;

namespace {

// Sits behind the exception interceptor and counts the exchanges that ended,
// also those whose outcome came too late.
class CompletionProbe : public RestInterceptor
{
public:
    // Passes the request on unchanged. Placed last in a chain it sees the exchange itself, not the
    // status that an interceptor before it may already have given to the caller.
    QCoro::Task<RestOutcome<std::any>> intercept(RestChain chain) override
    {
        auto outcome = co_await chain.proceed(chain.request());
        // Counted after the co_await, so the number rises when an exchange has ended and not when
        // it is sent.
        ++completed;
        co_return outcome;
    }
    int completed = 0;
};

// A token source that cannot be read.
class FailingInjector : public RestInterceptor
{
public:
    QCoro::Task<RestOutcome<std::any>> intercept(RestChain) override
    {
        // Returns without calling chain.proceed, so nothing behind this interceptor runs and no
        // request goes out.
        co_return RestFailure::other(QStringLiteral("token store is locked"));
    }
};

// Lets the system pick a free port, notes its number and closes the listener again. A connection
// to the address is then refused at once instead of running into a time limit.
QString closedPortAddress()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

class ApiClientGuardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Emptied before the logger is registered, so that whatever is logged during the test
        // lands in this test's own recorder.
        ServiceLocator::reset();
        ServiceLocator::registerSingleton<Logger>(logger);
        ASSERT_TRUE(backend.listen());
    }
    void TearDown() override { ServiceLocator::reset(); }

    // The recorder keeps plain records and errors in two lists, so silence has to be checked in
    // both.
    bool nothingLogged() const { return logger->records.isEmpty() && logger->errors.isEmpty(); }

    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::shared_ptr<TestTokenInjector> injector = std::make_shared<TestTokenInjector>();
    FakeBackend backend;
};

// The three settings in which the service clients can differ, read back from a client that has
// been given an address.
struct ChainValues
{
    std::chrono::milliseconds timeout;
    bool monitorResponses;
    bool authenticator;
};

// Builds a client the way the program does, through updateUrl, and reads the settings from the
// finished chain. The order is part of the check: the token injector comes first and the exception
// interceptor second.
template <class Client>
ChainValues chainOf(const QString &baseUrl, const std::shared_ptr<RestInterceptor> &injector)
{
    Client client;
    client.updateUrl(baseUrl, injector);
    const RestClient &rest = client.api()->client();
    EXPECT_EQ(rest.interceptors().size(), 2);
    // value() gives an empty pointer when the index is out of range, so a chain that is too short
    // is reported as a failed expectation and does not crash the test.
    EXPECT_EQ(rest.interceptors().value(0), injector);
    const auto *limit = dynamic_cast<const ApiRequestExceptionInterceptor *>(rest.interceptors().value(1).get());
    // A function that returns a value cannot use the ASSERT macros, so the failure is added by
    // hand and zeroed settings are returned.
    if (!limit) {
        ADD_FAILURE() << "no exception interceptor in second place";
        return {};
    }
    return {limit->timeout(), limit->monitorResponses(), rest.authenticator() != nullptr};
}

} // namespace

TEST_F(ApiClientGuardTest, EachServiceHasItsTimeLimitMonitorAndAuthenticator)
{
    const QString url = backend.baseUrl();
    // Logging is the odd one out: it has the longest limit, 10 s, and neither monitors responses
    // nor has an authenticator. The other services have both and differ only in the limit, 5 s or
    // 8 s.
    const struct
    {
        const char *service;
        ChainValues actual;
        ChainValues expected;
    } cases[] = {
        {"notification", chainOf<NotificationServiceApiClient>(url, injector), {5s, true, true}},
        {"logging", chainOf<LoggingApiClient>(url, injector), {10s, false, false}},
        {"unified consumer", chainOf<UnifiedConsumerClient>(url, injector), {5s, true, true}},
        {"user management", chainOf<UserManagementApiClient>(url, injector), {8s, true, true}},
        {"topology", chainOf<TopologyApiClient>(url, injector), {5s, true, true}},
        {"history", chainOf<HistoryApiClient>(url, injector), {8s, true, true}},
        {"resource", chainOf<ResourceApiClient>(url, injector), {8s, true, true}},
        {"patient management", chainOf<PatientManagementApiClient>(url, injector), {5s, true, true}},
        {"health monitor", chainOf<HealthMonitorApiClient>(url, injector), {8s, true, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.service);
        EXPECT_EQ(c.actual.timeout, c.expected.timeout);
        EXPECT_EQ(c.actual.monitorResponses, c.expected.monitorResponses);
        EXPECT_EQ(c.actual.authenticator, c.expected.authenticator);
    }
}

TEST_F(ApiClientGuardTest, TimeLimitGives408AndDropsTheLateAnswer)
{
    auto probe = std::make_shared<CompletionProbe>();
    // The chain is put together by hand to get a limit of 150 ms. The probe stands behind the
    // exception interceptor, so it still sees the end of an exchange the interceptor has given up.
    auto api = NotificationServiceApi::create(
        std::make_shared<MonitorOnlyAuthenticator>(), QUrl(backend.baseUrl() + "/ns"),
        {injector, std::make_shared<ApiRequestExceptionInterceptor>(150ms, true), probe});
    const auto call = [](NotificationServiceApi &a) { return NotificationServiceApi::notificationsMyGet(a); };

    // The answer needs 600 ms against a limit of 150 ms, so the 408 reaches the caller about 450
    // ms before the server answers.
    backend.on("GET", "/ns/notifications/my", FakeAnswer::json(R"({"associatedNotifications":[]})").after(600));
    const auto late = QCoro::waitFor(ApiClientGuard::guardedApiCall(api, call));
    EXPECT_EQ(late.statusCode(), 408);
    EXPECT_EQ(late.error(), QStringLiteral("Request timed out"));
    EXPECT_TRUE(late.bodyText().isEmpty());
    EXPECT_FALSE(late.body());
    ASSERT_EQ(logger->records.size(), 1);
    EXPECT_EQ(logger->records[0].message, "Unable to connect: {endpoint} {statusCode}");
    EXPECT_EQ(logger->records[0].messageArgs, QStringList({backend.baseUrl() + "/ns/notifications/my", "408"}));

    // The exchange runs to its end; its outcome changes nothing.
    ASSERT_TRUE(waitFor([&] { return probe->completed == 1; }));
    // Still the one record of the time-out: the late 200 is neither logged nor turned into a
    // second result.
    EXPECT_EQ(logger->records.size(), 1);

    // With 20 ms the answer is well inside the limit. The same api object is used again, which
    // shows that a time-out does not spoil it for later calls.
    backend.on("GET", "/ns/notifications/my", FakeAnswer::json(R"({"associatedNotifications":[]})").after(20));
    const auto inTime = QCoro::waitFor(ApiClientGuard::guardedApiCall(api, call));
    EXPECT_EQ(inTime.statusCode(), 200);
    EXPECT_TRUE(inTime.body());
}

TEST_F(ApiClientGuardTest, RefusedConnectionGives499WithTheSystemsMessage)
{
    NotificationServiceApiClient client;
    const QString address = closedPortAddress();
    client.updateUrl(address, injector);
    const auto response = QCoro::waitFor(client.getUserNotifications());
    EXPECT_EQ(response.statusCode(), 499);
    // The text comes from the operating system's socket error and is handed through as it is.
    EXPECT_EQ(response.error(), QStringLiteral("Connection refused"));
    ASSERT_EQ(logger->records.size(), 1);
    EXPECT_EQ(logger->records[0].message, "Api {endpoint} failed with status code: {statusCode}");
    EXPECT_EQ(logger->records[0].messageArgs, QStringList({address + "/notifications/my", "499"}));
    EXPECT_EQ(logger->records[0].level, AppLogLevel::warning);
}

TEST_F(ApiClientGuardTest, SuccessfulAnswerWithTheWrongBodyGives499)
{
    NotificationServiceApiClient client;
    client.updateUrl(backend.baseUrl(), injector);
    // The server answers with 200, but the field holds an object where the list is expected. The
    // failure to read it replaces the 200 with 499, and the error names the field.
    backend.on("GET", "/notifications/my", FakeAnswer::json(R"({"associatedNotifications":{}})"));
    const auto response = QCoro::waitFor(client.getUserNotifications());
    EXPECT_EQ(response.statusCode(), 499);
    EXPECT_EQ(response.error(), QStringLiteral("type failure at associatedNotifications: expected an array"));
    ASSERT_EQ(logger->records.size(), 1);
    EXPECT_EQ(logger->records[0].messageArgs.value(1), "499");
}

TEST_F(ApiClientGuardTest, ClientWithoutServiceObjectAnswers503AndLogsNothing)
{
    // updateUrl is not called here, so the client has no service object and the guard answers
    // without reaching any interceptor.
    UserManagementApiClient client;
    const auto response = QCoro::waitFor(client.login("ana", "pw", "dev"));
    EXPECT_EQ(response.statusCode(), 503);
    EXPECT_EQ(response.bodyText(), QStringLiteral("Service unavailable: API client not initialized"));
    EXPECT_FALSE(response.error());
    // The conversion keeps the status and leaves the error empty; the explanation is found in the
    // body text only.
    const auto network = NetworkResponse<AuthResultDto>::from(response);
    EXPECT_EQ(network.statusCode, 503);
    EXPECT_FALSE(network.error);
    EXPECT_TRUE(nothingLogged());
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ApiClientGuardTest, RequestUnderWayWhenTheAddressChangesAnswers503Disposed)
{
    NotificationServiceApiClient client;
    // Old and new address differ in their path on one backend, so the request log tells which of
    // them a call used.
    client.updateUrl(backend.baseUrl() + "/old", injector);
    backend.on("GET", "/old/notifications/my", FakeAnswer::json("{}").after(3000));
    backend.on("GET", "/new/notifications/my", FakeAnswer::json("{}"));

    // A QCoro task starts running when it is created, so the request goes out before anything
    // waits for the result.
    auto running = client.getUserNotifications();
    // Without this wait the address could change before the request has left, and the test would
    // not cover a call under way.
    ASSERT_TRUE(backend.waitForRequests(1));
    client.updateUrl(backend.baseUrl() + "/new", injector);
    // Ends through the change of address, long before the 3000 ms answer is due; that answer would
    // have given a 200.
    const auto disposed = QCoro::waitFor(running);
    EXPECT_EQ(disposed.statusCode(), 503);
    EXPECT_EQ(disposed.bodyText(), QStringLiteral("Service unavailable: API client disposed"));
    EXPECT_FALSE(disposed.error());
    EXPECT_TRUE(logger->errors.isEmpty()); // the guard logs nothing

    // A call made after the change goes to the new address and is not touched by the end of the
    // old service object.
    const auto next = QCoro::waitFor(client.getUserNotifications());
    EXPECT_EQ(next.statusCode(), 200);
    EXPECT_EQ(backend.count("GET", "/new/notifications/my"), 1);
}

TEST_F(ApiClientGuardTest, NoAddressIsAServiceNotSetUpAndAnUnusableOneAnswers499)
{
    // Empty or not parsed: no service object, a service not set up (503).
    for (const QString &base : {QString(), QStringLiteral("not an address"), QStringLiteral("http://[::1")}) {
        SCOPED_TRACE(base.toStdString());
        TopologyApiClient client;
        client.updateUrl(base, injector);
        EXPECT_FALSE(client.api());
        const auto response = QCoro::waitFor(client.getMyTopology());
        EXPECT_EQ(response.statusCode(), 503);
        EXPECT_EQ(response.bodyText(), ApiClientGuard::notInitializedText());
    }
    // An address no request can use: the request fails on its way (499).
    for (const QString &base : {QStringLiteral("file:///etc"), QStringLiteral("localhost:8080")}) {
        // Both texts parse as URLs, which is why a service object exists. In the second one
        // "localhost" is read as the scheme and "8080" as the path.
        SCOPED_TRACE(base.toStdString());
        TopologyApiClient client;
        client.updateUrl(base, injector);
        ASSERT_TRUE(client.api());
        const auto response = QCoro::waitFor(client.getMyTopology());
        EXPECT_EQ(response.statusCode(), 499);
        EXPECT_TRUE(response.error());
    }
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ApiClientGuardTest, OtherFailureOfTheCallGives503AndIsLogged)
{
    NotificationServiceApiClient client;
    client.updateUrl(backend.baseUrl(), std::make_shared<FailingInjector>());
    // The failure is neither a connection error nor a time-out, so it is not given a 499 or 408.
    // The guard answers 503 and appends the failure's own text to "Service unavailable: ".
    const auto response = QCoro::waitFor(client.syncAlerts());
    EXPECT_EQ(response.statusCode(), 503);
    EXPECT_EQ(response.bodyText(), QStringLiteral("Service unavailable: token store is locked"));
    EXPECT_FALSE(response.error());
    ASSERT_EQ(logger->errors.size(), 1);
    EXPECT_EQ(logger->errors[0].error, "token store is locked");
    EXPECT_FALSE(logger->errors[0].message);
    EXPECT_EQ(logger->errors[0].level, AppLogLevel::error);
}

TEST_F(ApiClientGuardTest, LoggingServiceFailuresReachTheCallerAndAreNeverLogged)
{
    // Logging a failure of the logging service would create a new entry to send, which could fail
    // again. Every failure below therefore has to stay out of the logger while the caller still
    // gets its status.
    const std::vector<TelemetryLogDto> logs = {{.message = "m", .messageArgs = {}, .logLevel = LogLevel::error}};
    LoggingApiClient client;

    client.updateUrl(closedPortAddress(), injector);
    EXPECT_EQ(QCoro::waitFor(client.saveLogs(logs)).statusCode(), 499);

    client.updateUrl(backend.baseUrl(), injector);
    for (const int status : {401, 400, 500, 503}) {
        SCOPED_TRACE(status);
        backend.on("POST", "/logging/save-logs", FakeAnswer::text("no", status));
        const auto response = QCoro::waitFor(client.saveLogs(logs));
        EXPECT_EQ(response.statusCode(), status);
        EXPECT_EQ(response.error(), QStringLiteral("no"));
    }
    // The loop runs through four statuses with one request for each; the call to the closed port
    // never reached this backend. A repeat after the 401 would make it five.
    EXPECT_EQ(backend.count("POST", "/logging/save-logs"), 4); // no retry after the 401

    ConsoleCapture console;
    client.updateUrl(backend.baseUrl(), std::make_shared<FailingInjector>());
    EXPECT_EQ(QCoro::waitFor(client.saveLogs(logs)).statusCode(), 503);
    // The guard's own failure leaves one line on the console, where the other clients would have
    // used the logger.
    EXPECT_EQ(console.lines().size(), 1);
    EXPECT_TRUE(nothingLogged());
}

TEST_F(ApiClientGuardTest, ServerAnswersAreObservedOnceThroughTheAuthenticator)
{
    NotificationServiceApiClient client;
    client.updateUrl(backend.baseUrl(), injector);
    backend.on("POST", "/notifications/n1/updates", FakeAnswer::text("bad status", 400));
    backend.on("GET", "/notifications/n1", FakeAnswer::text("gone", 404));
    backend.on("GET", "/notifications/n2", FakeAnswer::text("boom", 500));
    backend.on("GET", "/notifications/n3", FakeAnswer::text("who", 401));

    // A 400 is kept as an error whose arguments are the full address, query included, and the
    // request. The status viewed travels as the number 5.
    QCoro::waitFor(client.updateNotificationStatus("n1", NotificationStatus::viewed));
    ASSERT_EQ(logger->errors.size(), 1);
    EXPECT_EQ(logger->errors[0].message, QStringLiteral("Bad request: {endpoint}. Request: {request}"));
    EXPECT_EQ(logger->errors[0].messageArgs,
              QStringList({backend.baseUrl() + "/notifications/n1/updates?newStatus=5", "Request"}));
    EXPECT_EQ(logger->errors[0].error, "bad status");

    // Three answers with three treatments: the 404 becomes a warning record, the 500 an error, and
    // the 401 leaves no entry. With the error from the 400 above that makes one record and two
    // errors.
    QCoro::waitFor(client.getNotificationListItem("n1"));
    QCoro::waitFor(client.getNotificationListItem("n2"));
    QCoro::waitFor(client.getNotificationListItem("n3"));
    ASSERT_EQ(logger->records.size(), 1);
    EXPECT_EQ(logger->records[0].level, AppLogLevel::warning);
    EXPECT_EQ(logger->records[0].messageArgs.value(1), "404");
    ASSERT_EQ(logger->errors.size(), 2);
    EXPECT_EQ(logger->errors[1].messageArgs.value(1), "500");
}

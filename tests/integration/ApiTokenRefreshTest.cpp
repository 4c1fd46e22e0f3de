/*
 * Drives the notification and logging clients of ApiMgr against a local fake backend and checks
 * what a 401 leads to: a token refresh, a retry with the new token, or a logout signal when the
 * session cannot be renewed. The fixture puts the service URLs on one backend and gives ApiMgr an
 * in-memory token store. A test steers the flow by setting backend answers or store fields before
 * the call concerned, then reads the recorded requests, saved tokens, log records and logout
 * count.
 */
#include "api/AbstractTokenSecureMgr.h"
#include "api/ApiMgr.h"
#include "core/Logger.h"
#include "core/ServiceLocator.h"
#include "core/StreamSubscription.h"
#include "support/EventLoopFlush.h"
#include "support/FakeBackend.h"
#include "support/RecordingLogger.h"

#include <QCoroTask>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using testsupport::FakeAnswer;
using testsupport::FakeBackend;
using testsupport::FakeRequest;
using testsupport::RecordingLogger;

namespace {

// The session's token store, in memory.
class FakeTokenStore : public AbstractTokenSecureMgr
{
public:
    QCoro::Task<Outcome<std::optional<QString>>> getCurrentAccessToken() override
    {
        // A failed read differs from a successful read that holds no token: the first ends in a
        // 503 with nothing sent, the second in a request without an authorization header.
        if (readFailure)
            co_return Outcome<std::optional<QString>>::failure(*readFailure);
        co_return Outcome<std::optional<QString>>::success(accessToken);
    }
    QCoro::Task<Outcome<RefreshTokenAndUsername>> getCurrentRefreshTokenAndUsername() override
    {
        // A missing refresh token is reported as a success holding an empty optional, so the code
        // under test has to look at the value and not just at the outcome.
        co_return Outcome<RefreshTokenAndUsername>::success({refreshToken, username});
    }
    QCoro::Task<Outcome<>> saveNewAccessTokens(QString newRefreshToken, QString newAccessToken) override
    {
        // The pair is stored as refresh token first, access token second. Replacing the current
        // tokens as well lets the retry read the new access token from the store.
        saved.append({newRefreshToken, newAccessToken});
        refreshToken = newRefreshToken;
        accessToken = newAccessToken;
        co_return Outcome<>::success();
    }

    // The starting access token is one the fixture's backend refuses, so an unprepared call runs
    // straight into a 401. Reads return the current value, so a test may change these fields
    // between calls.
    std::optional<QString> accessToken = QStringLiteral("stale-access");
    std::optional<QString> refreshToken = QStringLiteral("refresh-1");
    std::optional<QString> username = QStringLiteral("nurse.one");
    std::optional<QString> readFailure;
    QList<QPair<QString, QString>> saved;
};

// The /ns and /um prefixes must match the ones SetUp appends to the backend's base URL.
constexpr QByteArrayView kClear = "/ns/subscriptions/clear";
constexpr QByteArrayView kRefresh = "/um/auth/refresh";

class ApiTokenRefreshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServiceLocator::reset();
        // Registered before ApiMgr is fetched and initialised, so that messages logged from then
        // on can be found in this recorder.
        ServiceLocator::registerSingleton<Logger>(logger);
        ASSERT_TRUE(backend.listen());
        mgr = &ApiMgr::instance();
        const QString base = backend.baseUrl();
        ConnectionInfo info;
        info.hostname = QStringLiteral("127.0.0.1");
        info.notificationUrl = base + QStringLiteral("/ns");
        info.authenticationUrl = base + QStringLiteral("/um");
        info.loggingUrl = base + QStringLiteral("/log");
        ASSERT_TRUE(mgr->init(info, tokens).ok());
        logouts = mgr->logoutRequired.stream().listen([this](const auto &) { ++logoutCount; });

        // Only the fresh token is accepted.
        backend.on("PATCH", kClear.toByteArray(), [](const FakeRequest &r) {
            // A request without the header gets the 401 too. The text "token expired" is what the
            // failed-refresh cases expect as the caller's error, so the two must change together.
            return r.header("authorization") == "Bearer fresh-access" ? FakeAnswer::statusOnly(200)
                                                                       : FakeAnswer::text("token expired", 401);
        });
    }
    void TearDown() override
    {
        // The callback captures the fixture, so the subscription has to end before the fixture is
        // destroyed.
        logouts.cancel();
        ServiceLocator::reset();
    }

    // Call this before the request that will be refused. The answer is fixed, so a second refresh
    // in the same test receives the same tokens.
    void answerRefreshWith(FakeAnswer answer) { backend.on("POST", kRefresh.toByteArray(), std::move(answer)); }
    static FakeAnswer freshTokens()
    {
        return FakeAnswer::json(R"({"refreshToken":"refresh-2","accessToken":"fresh-access"})");
    }

    // Counts records where both the text and the level match exactly. Arguments are recorded
    // separately, so a message with placeholders must be given in its unfilled form.
    int logs(const QString &message, AppLogLevel level) const
    {
        int n = 0;
        for (const auto &r : logger->records)
            n += r.message == message && r.level == level;
        return n;
    }

    // The logger and the token store are shared with the code under test, which lets a test
    // inspect or alter them while ApiMgr is using them.
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::shared_ptr<FakeTokenStore> tokens = std::make_shared<FakeTokenStore>();
    FakeBackend backend;
    ApiMgr *mgr = nullptr;
    StreamSubscription logouts;
    int logoutCount = 0;
};

TEST_F(ApiTokenRefreshTest, ThreeConcurrent401sShareOneRefreshAndAllRetryWithTheNewToken)
{
    // Slow enough that all three 401s arrive while the refresh runs.
    answerRefreshWith(freshTokens().after(150));

    // QCoro tasks begin running when called, so all three requests are under way before the first
    // waitFor spins the event loop.
    auto first = mgr->notificationServiceApiClient.clearAllSubscriptions();
    auto second = mgr->notificationServiceApiClient.clearAllSubscriptions();
    auto third = mgr->notificationServiceApiClient.clearAllSubscriptions();
    EXPECT_EQ(QCoro::waitFor(first).statusCode(), 200);
    EXPECT_EQ(QCoro::waitFor(second).statusCode(), 200);
    EXPECT_EQ(QCoro::waitFor(third).statusCode(), 200);

    const auto refreshes = backend.requestsTo("POST", kRefresh.toByteArray());
    ASSERT_EQ(refreshes.size(), 1);
    EXPECT_EQ(nlohmann::json::parse(refreshes[0].body.toStdString()),
              nlohmann::json::parse(R"({"refreshToken":"refresh-1","username":"nurse.one"})"));
    EXPECT_EQ(tokens->saved, (QList<QPair<QString, QString>>{{"refresh-2", "fresh-access"}}));

    const auto clears = backend.requestsTo("PATCH", kClear.toByteArray());
    // Three refused attempts plus three retries make six. They are told apart by the Token-Refresh
    // header and not by position, as the order of arrival is not fixed.
    ASSERT_EQ(clears.size(), 6);
    int retries = 0;
    for (const FakeRequest &r : clears) {
        if (r.hasHeader("Token-Refresh")) {
            ++retries;
            EXPECT_EQ(r.header("Token-Refresh"), QByteArray("1"));
            EXPECT_EQ(r.header("authorization"), QByteArray("Bearer fresh-access"));
        } else {
            EXPECT_EQ(r.header("authorization"), QByteArray("Bearer stale-access"));
        }
    }
    EXPECT_EQ(retries, 3);
    // One of the three 401s starts the refresh and the other two find it running, which gives two
    // messages.
    EXPECT_EQ(logs(QStringLiteral("Token refresh is already in progress"), AppLogLevel::verbose), 2);

    // Delivers calls still waiting in the event queue first; otherwise a logout signal on its way
    // would be missed and the zero would prove nothing.
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(logoutCount, 0);
}

// A caller whose time limit passes while the shared refresh runs gets its 408
// and nothing more is sent for it; the refresh goes on, its tokens are kept,
// and a caller still waiting retries with them.
TEST_F(ApiTokenRefreshTest, ARefreshOutlastingOneCallersTimeLimitStillEndsAndServesTheOthers)
{
    // Past the first caller's limit, within the refresh's own and the second's.
    answerRefreshWith(freshTokens().after(6500));

    auto first = mgr->notificationServiceApiClient.clearAllSubscriptions();
    // The two requests are the refused PATCH and the refresh POST, so the refresh is known to be
    // running before the wait below begins.
    ASSERT_TRUE(backend.waitForRequests(2));
    // The second call starts about 3.5 s after the first. When the refresh answers at about 6.5 s,
    // the second has waited roughly 3 s and is still within its limit, while the first has already
    // timed out.
    QTest::qWait(3500);
    auto second = mgr->notificationServiceApiClient.clearAllSubscriptions();
    EXPECT_EQ(QCoro::waitFor(first).statusCode(), 408);
    EXPECT_EQ(QCoro::waitFor(second).statusCode(), 200);

    EXPECT_EQ(backend.count("POST", kRefresh.toByteArray()), 1);
    EXPECT_EQ(tokens->saved, (QList<QPair<QString, QString>>{{"refresh-2", "fresh-access"}}));
    const auto clears = backend.requestsTo("PATCH", kClear.toByteArray());
    // The three are the first attempt of each caller and the second caller's retry, which comes
    // last and so carries the header.
    ASSERT_EQ(clears.size(), 3) << "the first caller's retry went out after its 408";
    EXPECT_TRUE(clears[2].hasHeader("Token-Refresh"));
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(logoutCount, 0);
}

// How a refused request fares when the refresh fails.
struct FailedRefreshCase
{
    // Also becomes the suffix of the GoogleTest name, so it must be unique among the cases and
    // free of spaces and punctuation.
    const char *name;
    std::optional<FakeAnswer> refreshAnswer; // none: no refresh token is stored
    bool logout;
    // What the refused request's caller receives: the first 401 when the
    // sign-in ends, else the refresh's own failure.
    int statusCode;
    // The body text of the answer the caller ends up with: "token expired" from the PATCH handler
    // in SetUp, or "boom" from the refresh itself.
    QString error;
    const char *log;
    AppLogLevel level;
    // Compared in every case, so a case that leaves the list empty also requires the message to be
    // logged without arguments.
    QStringList logArgs = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct.
void PrintTo(const FailedRefreshCase &c, std::ostream *os)
{
    *os << c.name;
}

class ApiFailedRefreshTest : public ApiTokenRefreshTest, public ::testing::WithParamInterface<FailedRefreshCase>
{
};

TEST_P(ApiFailedRefreshTest, TheCallerGetsTheFirst401OrTheRefreshsFailure)
{
    const FailedRefreshCase &c = GetParam();
    // Without a refresh answer the stored refresh token is removed instead, and the flow must then
    // stop before any POST is sent.
    if (c.refreshAnswer)
        answerRefreshWith(*c.refreshAnswer);
    else
        tokens->refreshToken.reset();

    const auto response = QCoro::waitFor(mgr->notificationServiceApiClient.clearAllSubscriptions());

    EXPECT_EQ(response.statusCode(), c.statusCode);
    EXPECT_EQ(response.error(), std::optional<QString>(c.error));
    // A single PATCH means that a failed refresh is not followed by a retry, whatever the reason
    // for the failure.
    EXPECT_EQ(backend.count("PATCH", kClear.toByteArray()), 1);
    EXPECT_EQ(backend.count("POST", kRefresh.toByteArray()), c.refreshAnswer ? 1 : 0);
    EXPECT_TRUE(tokens->saved.isEmpty());

    bool logged = false;
    // Searches all records, because other messages may be logged around the expected one; text,
    // level and arguments must match in the same record.
    for (const auto &r : logger->records)
        logged = logged || (r.message == QLatin1String(c.log) && r.level == c.level && r.messageArgs == c.logArgs);
    EXPECT_TRUE(logged) << c.log;

    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(logoutCount, c.logout ? 1 : 0);
}

// A 401 or 403 from the refresh and a missing refresh token end the session, while a 500 leaves
// the user signed in and passes its own status and text to the caller.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ApiFailedRefreshTest,
    ::testing::Values(
        FailedRefreshCase{.name = "Refused401",
                          .refreshAnswer = FakeAnswer::text("expired", 401),
                          .logout = true,
                          .statusCode = 401,
                          .error = QStringLiteral("token expired"),
                          .log = "Refresh token is not valid. Probably expired. Logging off.",
                          .level = AppLogLevel::info},
        FailedRefreshCase{.name = "Refused403",
                          .refreshAnswer = FakeAnswer::text("revoked", 403),
                          .logout = true,
                          .statusCode = 401,
                          .error = QStringLiteral("token expired"),
                          .log = "Refresh token is not valid. Probably expired. Logging off.",
                          .level = AppLogLevel::info},
        FailedRefreshCase{.name = "ServerError500",
                          .refreshAnswer = FakeAnswer::text("boom", 500),
                          .logout = false,
                          .statusCode = 500,
                          .error = QStringLiteral("boom"),
                          .log = "Failed to refresh access token. {statusCode} {message}",
                          .level = AppLogLevel::warning,
                          .logArgs = {"500", "boom"}},
        FailedRefreshCase{.name = "NoStoredRefreshToken",
                          .refreshAnswer = std::nullopt,
                          .logout = true,
                          .statusCode = 401,
                          .error = QStringLiteral("token expired"),
                          .log = "We don't have an existing refresh token",
                          .level = AppLogLevel::warning}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ApiTokenRefreshTest, ARefreshAnswerWithEmptyTokensKeepsTheStoredOnes)
{
    // Valid JSON with both fields present but empty. Saving it would overwrite a refresh token
    // that may still work.
    answerRefreshWith(FakeAnswer::json(R"({"refreshToken":"","accessToken":""})"));

    const auto response = QCoro::waitFor(mgr->notificationServiceApiClient.clearAllSubscriptions());

    // Not a refusal: the caller may try again later.
    EXPECT_EQ(response.statusCode(), 503);
    EXPECT_TRUE(tokens->saved.isEmpty());
    EXPECT_EQ(tokens->refreshToken, std::optional<QString>(QStringLiteral("refresh-1")));
    ASSERT_EQ(logger->errors.size(), 1);
    EXPECT_EQ(logger->errors[0].message, std::optional<QString>(QStringLiteral("Failed to refresh access token:")));
    EXPECT_EQ(logger->errors[0].level, AppLogLevel::error);
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(logoutCount, 0);
}

TEST_F(ApiTokenRefreshTest, ARetryThatMeets401AgainReachesTheCallerWithoutASecondRefresh)
{
    answerRefreshWith(freshTokens());
    // Replaces the handler from SetUp, so the fresh token is refused as well.
    backend.on("PATCH", kClear.toByteArray(), FakeAnswer::text("still no", 401));

    const auto response = QCoro::waitFor(mgr->notificationServiceApiClient.clearAllSubscriptions());

    EXPECT_EQ(response.statusCode(), 401);
    EXPECT_EQ(response.error(), std::optional<QString>(QStringLiteral("still no")));
    // The first attempt and one retry. A 401 on the retry is handed to the caller, which keeps a
    // server that refuses every token from causing an endless loop.
    EXPECT_EQ(backend.count("PATCH", kClear.toByteArray()), 2);
    EXPECT_EQ(backend.count("POST", kRefresh.toByteArray()), 1);
}

TEST_F(ApiTokenRefreshTest, A401AfterACompletedRefreshStartsANewOne)
{
    answerRefreshWith(freshTokens());
    EXPECT_EQ(QCoro::waitFor(mgr->notificationServiceApiClient.clearAllSubscriptions()).statusCode(), 200);
    // The first call left "fresh-access" in the store. Overwriting it makes the next request fail
    // with 401 again, and a second POST shows that the finished refresh no longer counts as
    // running.
    tokens->accessToken = QStringLiteral("stale-again");
    EXPECT_EQ(QCoro::waitFor(mgr->notificationServiceApiClient.clearAllSubscriptions()).statusCode(), 200);
    EXPECT_EQ(backend.count("POST", kRefresh.toByteArray()), 2);
}

TEST_F(ApiTokenRefreshTest, OnlyA401StartsARefreshAndNeverOnTheLoggingService)
{
    // Registered although no refresh is expected: one started by mistake would succeed and push
    // the request total above two.
    answerRefreshWith(freshTokens());
    backend.on("PATCH", kClear.toByteArray(), FakeAnswer::text("forbidden", 403));
    backend.on("POST", "/log/logging/save-logs", FakeAnswer::text("who?", 401));

    EXPECT_EQ(QCoro::waitFor(mgr->notificationServiceApiClient.clearAllSubscriptions()).statusCode(), 403);
    EXPECT_EQ(QCoro::waitFor(mgr->loggingApiClient.saveLogs({})).statusCode(), 401);

    // Neither a refresh nor a retry.
    ASSERT_EQ(backend.requests().size(), 2);
    EXPECT_EQ(backend.requests()[0].path, kClear.toByteArray());
    EXPECT_EQ(backend.requests()[1].path, QByteArray("/log/logging/save-logs"));
}

TEST_F(ApiTokenRefreshTest, TheInjectorSendsTheStoredTokenOrNone)
{
    // Accepts any token, so no 401 interferes and each call produces exactly one request.
    backend.on("PATCH", kClear.toByteArray(), FakeAnswer::statusOnly(200));

    tokens->accessToken = QStringLiteral("abc.def");
    QCoro::waitFor(mgr->notificationServiceApiClient.clearAllSubscriptions());
    // With no token stored the header must be left out altogether, not sent with an empty value.
    tokens->accessToken.reset();
    QCoro::waitFor(mgr->notificationServiceApiClient.clearAllSubscriptions());

    ASSERT_EQ(backend.requests().size(), 2);
    EXPECT_EQ(backend.requests()[0].header("authorization"), QByteArray("Bearer abc.def"));
    EXPECT_FALSE(backend.requests()[1].hasHeader("authorization"));
}

TEST_F(ApiTokenRefreshTest, AFailedTokenReadAnswers503WithoutSending)
{
    tokens->readFailure = QStringLiteral("keyring locked");

    const auto response = QCoro::waitFor(mgr->notificationServiceApiClient.clearAllSubscriptions());

    EXPECT_EQ(response.statusCode(), 503);
    // The prefix and the store's own message are checked separately, which leaves the wording
    // between them open. No request reached the backend, so this 503 is produced on the client
    // side.
    EXPECT_TRUE(response.bodyText().startsWith(QStringLiteral("Service unavailable: ")));
    EXPECT_TRUE(response.bodyText().contains(QStringLiteral("keyring locked")));
    EXPECT_TRUE(backend.requests().isEmpty());
}

} // namespace

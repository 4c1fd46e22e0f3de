/*
 * Passes synthetic responses to the shared ApiResponseMonitor and checks what reaches the logger
 * for each status. The fixture registers a fresh RecordingLogger and fills in the request that the
 * tests share. Plain messages arrive in the logger's `records` and those with an error text in its
 * `errors`, so a test tells the outcomes apart by list, message and level.
 */
#include "api/rest/ApiResponseMonitor.h"
#include "core/ServiceLocator.h"
#include "support/RecordingLogger.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// The five outcomes a status can lead to. badRequest and failedError land in `errors`,
// failedWarning and unableToConnect in `records`.
enum class Expect { nothing, badRequest, failedWarning, unableToConnect, failedError };

struct MonitorCase
{
    int status;
    Expect expect;
};

class ApiResponseMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared first, so that a logger registered by an earlier test is not still in place.
        ServiceLocator::reset();
        ServiceLocator::registerSingleton<Logger>(logger);
        request.baseUrl = QUrl("https://ns.example.org/api");
        request.path = "/sounds/7";
        // The space shows how the query is logged: it has to appear as %20 in the endpoint.
        request.query = {{"newName", QStringLiteral("a b")}};
        // The header and the body hold values that must not turn up in the log; the check for
        // status 400 compares the full argument list to prove it.
        request.headers.set("authorization", "Bearer secret-token");
        request.encodedBody = R"({"password":"hunter2"})";
    }
    // Unregisters the recorder, so code run by later tests does not log into it.
    void TearDown() override { ServiceLocator::reset(); }

    // Shared with the locator, so the tests read the same object the monitor writes to. The
    // fixture is built anew for each test, so both lists start empty.
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    RestRequest request;
};

} // namespace

TEST_F(ApiResponseMonitorTest, GradesFailedAnswersByStatus)
{
    // Below 400 nothing is logged, nor for 401 and 403. The other groups are lists of single codes
    // rather than ranges: 499 is a warning while its neighbour 498 is an error, and 501 is an
    // error while 502 counts as no connection.
    const MonitorCase cases[] = {
        {200, Expect::nothing},         {204, Expect::nothing},         {302, Expect::nothing},
        {399, Expect::nothing},         {401, Expect::nothing},         {403, Expect::nothing},
        {400, Expect::badRequest},      {404, Expect::failedWarning},   {409, Expect::failedWarning},
        {499, Expect::failedWarning},   {408, Expect::unableToConnect}, {502, Expect::unableToConnect},
        {503, Expect::unableToConnect}, {504, Expect::unableToConnect}, {402, Expect::failedError},
        {405, Expect::failedError},     {407, Expect::failedError},     {410, Expect::failedError},
        {498, Expect::failedError},     {500, Expect::failedError},     {501, Expect::failedError},
        {505, Expect::failedError},     {599, Expect::failedError},
    };
    // The base URL, the path and the encoded query joined into one text.
    const QString endpoint = QStringLiteral("https://ns.example.org/api/sounds/7?newName=a%20b");
    for (const MonitorCase &c : cases) {
        SCOPED_TRACE(c.status);
        // One logger serves the whole loop, so entries of the previous status would upset the
        // counts of one below.
        logger->records.clear();
        logger->errors.clear();
        // No value is passed, only the error text "detail", which the two error outcomes must hand
        // on.
        ApiResponseMonitor::instance().observeResponse(
            RestResponse<std::any>(RestHttpResponse::synthetic(c.status), std::nullopt, QStringLiteral("detail")),
            request);
        const QString status = QString::number(c.status);
        switch (c.expect) {
        case Expect::nothing:
            EXPECT_TRUE(logger->records.isEmpty());
            EXPECT_TRUE(logger->errors.isEmpty());
            break;
        case Expect::badRequest:
            // The size is asserted before indexing; a failure here ends the test, so the statuses
            // after it are not tried.
            ASSERT_EQ(logger->errors.size(), 1);
            EXPECT_EQ(logger->errors[0].error, "detail");
            EXPECT_EQ(logger->errors[0].message, QStringLiteral("Bad request: {endpoint}. Request: {request}"));
            // The request shows as its kind only: no header, no body.
            EXPECT_EQ(logger->errors[0].messageArgs, QStringList({endpoint, "Request"}));
            EXPECT_EQ(logger->errors[0].level, AppLogLevel::error);
            break;
        case Expect::failedWarning:
            ASSERT_EQ(logger->records.size(), 1);
            EXPECT_EQ(logger->records[0].message, "Api {endpoint} failed with status code: {statusCode}");
            EXPECT_EQ(logger->records[0].messageArgs, QStringList({endpoint, status}));
            EXPECT_EQ(logger->records[0].level, AppLogLevel::warning);
            break;
        case Expect::unableToConnect:
            ASSERT_EQ(logger->records.size(), 1);
            EXPECT_EQ(logger->records[0].message, "Unable to connect: {endpoint} {statusCode}");
            EXPECT_EQ(logger->records[0].messageArgs, QStringList({endpoint, status}));
            EXPECT_EQ(logger->records[0].level, AppLogLevel::warning);
            break;
        case Expect::failedError:
            ASSERT_EQ(logger->errors.size(), 1);
            EXPECT_EQ(logger->errors[0].error, "detail");
            EXPECT_EQ(logger->errors[0].message, QStringLiteral("Api {endpoint} failed with status code: {statusCode}"));
            EXPECT_EQ(logger->errors[0].messageArgs, QStringList({endpoint, status}));
            EXPECT_EQ(logger->errors[0].level, AppLogLevel::error);
            break;
        }
        // The switch looks at one list only. The sum shows that the other stayed empty: a 404
        // logged as both a warning and an error would give 2.
        if (c.expect != Expect::nothing)
            EXPECT_EQ(logger->records.size() + logger->errors.size(), 1);
    }
}

TEST_F(ApiResponseMonitorTest, AnErrorlessFailureLogsTheEmptyText)
{
    // Without an error argument, a status of 500 still has to give one entry in `errors`.
    ApiResponseMonitor::instance().observeResponse(RestResponse<std::any>(RestHttpResponse::synthetic(500)), request);
    ASSERT_EQ(logger->errors.size(), 1);
    EXPECT_EQ(logger->errors[0].error, "");
}

/*
 * Checks log delivery from LogMgr to a fake logging service over HTTP, including what happens to a
 * record whose upload fails. The fixture starts the fake server first, stores its URL as the
 * remembered server's logging address, and only then starts the application. The test changes the
 * status the server answers with between two records and reads back the bodies of the recorded
 * POST requests, in order.
 */
#include "api/ConnectionInfo.h"
#include "app/logging/LogMgr.h"
#include "support/AppTestEnvironment.h"
#include "support/FakeBackend.h"
#include "support/LoopbackHost.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// LogMgr as the program runs it: registered at start-up, uploading through
// the logging client to the server in force.
class LogUploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.listen());
        env.recordLogs = false;
        ConnectionInfo info;
        // A host of this test's own: the start re-discovers it.
        info.hostname = testsupport::LoopbackHost::textForCurrentTest();
        info.loggingUrl = backend.baseUrl();
        ASSERT_TRUE(env.rememberServer(info));
        ASSERT_TRUE(env.start().ok());
    }

    QList<nlohmann::json> uploads() const
    {
        // Parsing runs with exceptions off, so a malformed body becomes a discarded JSON value and
        // still counts towards the size the test waits for.
        QList<nlohmann::json> bodies;
        for (const auto &request : backend.requestsTo("POST", "/logging/save-logs"))
            bodies.append(nlohmann::json::parse(request.body.toStdString(), nullptr, false));
        return bodies;
    }

    testsupport::AppTestEnvironment env;
    testsupport::FakeBackend backend;
};

TEST_F(LogUploadTest, EachRecordGoesToTheLoggingServiceAndAFailedOneIsResentWithTheNextSuccess)
{
    const std::string deviceId = testsupport::AppTestEnvironment::deviceId.toStdString();
    backend.on("POST", "/logging/save-logs", testsupport::FakeAnswer::statusOnly(500));
    LogMgr::instance().log(QStringLiteral("Shift {shift} started"), {QStringLiteral("night")}, AppLogLevel::warning);
    // The first upload must have arrived before the answer changes to 200; otherwise the record
    // could succeed at once and never be resent.
    ASSERT_TRUE(testsupport::waitFor([this] { return uploads().size() == 1; }));

    backend.on("POST", "/logging/save-logs", testsupport::FakeAnswer::statusOnly(200));
    LogMgr::instance().log(QStringLiteral("Ward {ward} opened"), {QStringLiteral("3W")});
    // Three requests: the failed first record, the second record, then the resend that its success
    // sets off.
    ASSERT_TRUE(testsupport::waitFor([this] { return uploads().size() == 3; }));

    const auto bodies = uploads();
    EXPECT_EQ(bodies[0], nlohmann::json::parse(R"([{"message":"[{DeviceId}]: Shift {shift} started","messageArgs":[")" +
                                               deviceId + R"(","night"],"logLevel":3}])"));
    EXPECT_EQ(bodies[1][0]["message"], "[{DeviceId}]: Ward {ward} opened");
    ASSERT_EQ(bodies[2].size(), 1u) << "the resend queue as one batch";
    EXPECT_EQ(bodies[2][0]["message"], "RESENT: [{DeviceId}]: Shift {shift} started");
    // The third request being recorded does not yet mean its answer was handled, so the emptying
    // of the queue is polled for.
    EXPECT_TRUE(testsupport::waitFor([] {
        auto *mgr = dynamic_cast<LogMgr *>(&LogMgr::instance());
        return mgr && mgr->resendQueue().isEmpty();
    }));
}

} // namespace

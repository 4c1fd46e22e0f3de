/*
 * Checks the JSON form of the two topic requests and what the foreground-service task handler does
 * with a request while it has no service. The first test goes both ways, from JSON to a request
 * and back to JSON. The second hands a request to a handler that was not started, waits for the
 * coroutine to end, and then reads the outcome from a recording logger.
 */
#include "pipeline/background/AndroidForegroundServiceTaskHandler.h"
#include "pipeline/background/SubscribeForegroundRequest.h"
#include "pipeline/background/UnsubscribeForegroundServiceRequest.h"
#include "support/RecordingLogger.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using json = nlohmann::ordered_json;

TEST(ForegroundServiceRequestsTest, TopicRequestsReadAnyListOfTextsAndWriteTheirTypeAndTopics)
{
    // Serves as input and as expected output. An ordered_json object compares its members in
    // order, so the round trip also fixes "type" before "topics".
    const json sent = {{"type", 0}, {"topics", {"api/a", "api/b"}}};
    const auto subscribe = SubscribeForegroundRequest::fromJson(sent);
    ASSERT_TRUE(subscribe.ok());
    EXPECT_EQ(subscribe.value().topics, (QStringList{QStringLiteral("api/a"), QStringLiteral("api/b")}));
    EXPECT_EQ(subscribe.value().toJson(), sent);

    const auto unsubscribe = UnsubscribeForegroundServiceRequest::fromJson({{"type", 1}, {"topics", json::array()}});
    ASSERT_TRUE(unsubscribe.ok());
    EXPECT_TRUE(unsubscribe.value().topics.isEmpty());
    EXPECT_EQ(UnsubscribeForegroundServiceRequest({QStringLiteral("api/c")}).toJson(),
              (json{{"type", 1}, {"topics", {"api/c"}}}));

    // One null among the texts refuses the whole request; it is not skipped.
    EXPECT_FALSE(SubscribeForegroundRequest::fromJson({{"type", 0}, {"topics", {"api/a", nullptr}}}).ok());
    // The doubled braces build the object {"t": "api/a"}, so topics is no list here.
    EXPECT_FALSE(SubscribeForegroundRequest::fromJson({{"type", 0}, {"topics", {{"t", "api/a"}}}}).ok());
}

// The task's handler before any start: a request waits for the service no
// longer than the limit, and is then dropped with the error record.
TEST(ForegroundServiceRequestsTest, ARequestThatWaitsLongerThanTheLimitForTheServiceIsDropped)
{
    testsupport::RecordingLogger logger;
    AndroidForegroundServiceTaskHandler handler(logger, std::chrono::milliseconds(100));
    QElapsedTimer clock;
    clock.start();
    // waitFor blocks until the coroutine has finished, so the checks below see the final state.
    QCoro::waitFor(handler.onReceiveData({{"type", 0}, {"topics", {"api/a"}}}));
    // A lower bound alone, since an upper one would depend on how busy the machine is.
    EXPECT_GE(clock.elapsed(), 100);
    EXPECT_EQ(handler.service(), nullptr);
    ASSERT_EQ(logger.errors.size(), 1);
    EXPECT_EQ(logger.errors[0].message,
              QStringLiteral("AndroidForegroundServiceTaskHandler >> _processReceivedData >> Unable to parse data"));
    ASSERT_FALSE(logger.records.isEmpty());
    EXPECT_EQ(logger.records.back().message,
              QStringLiteral("AndroidForegroundServiceTaskHandler >> _processReceivedData >> Service not started yet. "
                             "Waiting..."));
}

} // namespace

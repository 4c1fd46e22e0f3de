/*
 * Checks how SnackBarMessageHelper spaces out queued messages and how it words errors from network
 * responses. A manual timer and clock replace real time, so the pacing tests advance in steps and
 * record when each message arrives. Delivery to listeners goes through queued calls, so they must
 * be flushed before the results are checked. The error tests need no time to pass, because the
 * first message is shown at once.
 */
#include "app/messages/SnackBarMessageHelper.h"
#include "core/AppStrings.h"
#include "support/EventLoopFlush.h"
#include "support/ManualTimer.h"
#include "support/QtPrinters.h"
#include "support/ScopedAppStrings.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::ManualClock;
using testsupport::ManualTimer;

namespace {

struct Shown
{
    std::chrono::milliseconds at;
    QString text;
    std::chrono::milliseconds duration;
    bool isError;
};

class SnackbarPacing : public ::testing::Test
{
protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // Owned by the helper through the unique_ptr below; this pointer is kept just to advance the
    // timer and must not be deleted here. The members depend on their order: clock, then timer,
    // then helper.
    ManualTimer *timer = new ManualTimer(clock);
    SnackBarMessageHelper helper{std::unique_ptr<SingleShotTimer>(timer)};
    std::vector<Shown> shown;
    // Declared after shown and helper, so both exist when listening starts, and the subscription
    // is destroyed before them.
    StreamSubscription subscription = helper.onSnackbar().listen([this](const SnackbarMessage &m) {
        shown.push_back({clock->now, m.message, m.duration, m.isError});
    });

    // Advances in small steps so that each message is delivered at the time
    // it was shown.
    void run(std::chrono::milliseconds total)
    {
        // Messages shown before the first step are delivered now, so they are recorded at the
        // current time and not 250 ms later.
        testsupport::flushQueuedCalls();
        for (auto t = 0ms; t < total; t += 250ms) {
            // The durations expected in these tests are multiples of 250 ms, so the recorded times
            // are exact.
            timer->advance(250ms);
            testsupport::flushQueuedCalls();
        }
    }

    void queue(int count)
    {
        for (int i = 1; i <= count; ++i)
            helper.showSnackbarMessage(QStringLiteral("m%1").arg(i));
    }
};

TEST_F(SnackbarPacing, FiveInARowAreShortenedWhileTwoToFourWait)
{
    queue(5);
    run(10s);
    // Time, text and duration in milliseconds. m1 starts with nothing waiting and gets 2000. When
    // m2 starts, three wait, and for m3 two wait, so both get 1000. With one left behind m4 the
    // full 2000 returns.
    const std::vector<std::tuple<int, const char *, int>> expected = {
        {0, "m1", 2000}, {2000, "m2", 1000}, {3000, "m3", 1000}, {4000, "m4", 2000}, {6000, "m5", 2000}};
    ASSERT_EQ(shown.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(shown[i].at.count(), std::get<0>(expected[i])) << i;
        EXPECT_EQ(shown[i].text, QString::fromLatin1(std::get<1>(expected[i]))) << i;
        EXPECT_EQ(shown[i].duration.count(), std::get<2>(expected[i])) << i;
    }
    EXPECT_FALSE(helper.isBusy());
}

TEST_F(SnackbarPacing, ALongBacklogIsCutToItsThreeNewestBehindAWarning)
{
    // m1 is shown at once and eight wait behind it. When its time is up, the warning takes the
    // next turn and just m7, m8 and m9 follow.
    queue(9);
    run(12s);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].text, QStringLiteral("m1"));
    EXPECT_EQ(shown[0].duration, 2000ms);
    EXPECT_EQ(shown[1].at, 2000ms);
    EXPECT_EQ(shown[1].text, QStringLiteral("Too many snackbar notifications. Skipping 4 messages."));
    EXPECT_TRUE(shown[1].isError);
    // Although flagged as an error, the warning lasts 2000 ms and not the 3000 ms of
    // showSnackbarError.
    EXPECT_EQ(shown[1].duration, 2000ms);
    EXPECT_EQ(shown[2].at, 4000ms);
    EXPECT_EQ(shown[2].text, QStringLiteral("m7"));
    // m8 and m9 still wait here, so m7 is shortened; m8 has one behind it and keeps the full time.
    EXPECT_EQ(shown[2].duration, 1000ms);
    EXPECT_EQ(shown[3].at, 5000ms);
    EXPECT_EQ(shown[3].text, QStringLiteral("m8"));
    EXPECT_EQ(shown[3].duration, 2000ms);
    EXPECT_EQ(shown[4].at, 7000ms);
    EXPECT_EQ(shown[4].text, QStringLiteral("m9"));
}

TEST_F(SnackbarPacing, ErrorsLastLongerAndAreShortenedLess)
{
    helper.showSnackbarError(QStringLiteral("e1"));
    helper.showSnackbarError(QStringLiteral("e2"));
    helper.showSnackbarError(QStringLiteral("e3"));
    helper.showSnackbarError(QStringLiteral("e4"));
    // e2 has two waiting and drops from 3000 to 1500, half as for plain messages. The starts are
    // 0, 3000, 4500 and 7500 ms, so 10 seconds reach e4.
    run(10s);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].duration, 3000ms);
    EXPECT_EQ(shown[1].at, 3000ms);
    EXPECT_EQ(shown[1].duration, 1500ms);
    EXPECT_EQ(shown[2].duration, 3000ms);
    EXPECT_EQ(shown[3].duration, 3000ms);
}

TEST_F(SnackbarPacing, AMessageQueuedWhileIdleIsShownAtOnce)
{
    queue(1);
    run(3s);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(helper.isBusy());
    helper.showSnackbarMessage(QStringLiteral("later"));
    // Checked before any flush: the message leaves the queue and starts the timer within the call
    // itself, and just its delivery to the listener is delayed.
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(helper.waitingCount(), 0u);
    run(1s);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].at, 3000ms);
}

struct ErrorCase
{
    const char *name;
    int status;
    std::optional<QString> error = std::nullopt;
    std::optional<QString> message = std::nullopt;
    QString text;
    std::optional<QString> details = std::nullopt;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of ErrorCase; without
// it a failing case would be printed as raw bytes.
void PrintTo(const ErrorCase &c, std::ostream *os)
{
    *os << c.name;
}

class SnackbarErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(SnackbarErrors, TextAndDetails)
{
    const ErrorCase &c = GetParam();
    auto clock = std::make_shared<ManualClock>();
    SnackBarMessageHelper helper(std::make_unique<ManualTimer>(clock));
    std::vector<SnackbarMessage> got;
    auto sub = helper.onSnackbar().listen([&](const SnackbarMessage &m) { got.push_back(m); });
    // A message that is not empty becomes the text, and the status phrase goes to the details.
    // Without a message the phrase itself is the text and the details stay empty.
    helper.showSnackbarErrorFromResponse(NetworkResponse<void>(false, c.status, c.error), c.message);
    testsupport::flushQueuedCalls();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].isError);
    EXPECT_EQ(got[0].message, c.text);
    EXPECT_EQ(got[0].errorDetails, c.details);
    sub.cancel();
}

const QString notFound = QStringLiteral("404: The requested resource was not found");

// 404 has a known phrase, which wins over the response's own error text. 425 has none here, so
// "too early" fills the details. Status 0 with no texts falls back to the general sentence.
INSTANTIATE_TEST_SUITE_P(
    Responses, SnackbarErrors,
    ::testing::Values(
        ErrorCase{.name = "PhraseUnderMessage",
                  .status = 404,
                  .error = QStringLiteral("ignored"),
                  .message = QStringLiteral("Could not load"),
                  .text = QStringLiteral("Could not load"),
                  .details = notFound},
        ErrorCase{.name = "PhraseAsText", .status = 404, .text = notFound},
        ErrorCase{.name = "EmptyMessageCountsAsNone", .status = 404, .message = QString(), .text = notFound},
        ErrorCase{.name = "ErrorTextWithoutPhrase",
                  .status = 425,
                  .error = QStringLiteral("too early"),
                  .message = QStringLiteral("Failed"),
                  .text = QStringLiteral("Failed"),
                  .details = QStringLiteral("too early")},
        ErrorCase{.name = "NothingKnown", .status = 0, .text = QStringLiteral("An error occurred")}));

TEST(SnackbarErrorsSpanish, FallbackTextFollowsTheLanguage)
{
    testsupport::ScopedAppStrings spanish(AppStrings::spanish());
    auto clock = std::make_shared<ManualClock>();
    SnackBarMessageHelper helper(std::make_unique<ManualTimer>(clock));
    std::vector<SnackbarMessage> got;
    auto sub = helper.onSnackbar().listen([&](const SnackbarMessage &m) { got.push_back(m); });
    // An empty text and status 0 leave nothing to show but the fallback sentence, which must come
    // from the Spanish strings.
    helper.showSnackbarErrorFromStatus(QString(), 0);
    // A successful response must add no message, which is why exactly one is expected below.
    helper.handleNetworkResponse(NetworkResponse<void>(true, 200));
    testsupport::flushQueuedCalls();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, QStringLiteral("Ocurrió un error"));
    sub.cancel();
}

} // namespace

/*
 * Tests a logger that uploads each record by itself, keeps those that failed in a resend queue and
 * sends that queue as one batch after a later upload succeeds. A fake service turns each upload
 * into a PendingCall that waits until the test answers it by index or a hook does so. Uploads
 * start from the event loop, not inside the log call, so a test logs, settles the loop and only
 * then reads the calls, the queue or the captured console lines.
 */
#include "app/logging/LogMgr.h"
#include "core/ServiceLocator.h"
#include "support/ConsoleCapture.h"
#include "support/EventLoopFlush.h"

#include <QCoroSignal>
#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

using Record = LogMgr::Record;
using Answer = NetworkResponse<void>;

namespace {

// One upload on its way. It is a QObject so that the waiting coroutine can await its signal, and
// answer has to be filled before answered is emitted, because the coroutine reads it on waking.
class PendingCall : public QObject
{
    Q_OBJECT
public:
    QList<Record> records;
    std::optional<Answer> answer;
signals:
    void answered();
};

// The logging client as LogMgr sees it: every upload is recorded and waits
// for the test's answer, unless `onCall` answers it. With `guard` set, a
// failed call is logged through it right before the answer is returned, as
// the request guard does.
class FakeLogService
{
public:
    // The returned function captures this, so the service has to outlive the loggers that use it.
    LogMgr::Upload upload()
    {
        return [this](QList<Record> records) { return call(std::move(records)); };
    }

    void answer(std::size_t index, Answer answer)
    {
        ASSERT_LT(index, calls.size());
        calls[index]->answer = std::move(answer);
        emit calls[index]->answered();
    }

    // Grows by one for each upload in the order they start and is not cleared, so an index names
    // the same upload for the whole test.
    std::vector<std::shared_ptr<PendingCall>> calls;
    std::function<void(PendingCall &)> onCall;
    Logger *guard = nullptr;

private:
    QCoro::Task<Answer> call(QList<Record> records)
    {
        auto pending = std::make_shared<PendingCall>();
        pending->records = std::move(records);
        // Listed before the hook and before any wait, so the test can see and answer a call that
        // is still open.
        calls.push_back(pending);
        if (onCall)
            onCall(*pending);
        // An answer set by the hook needs no signal. Waiting after it would hang, as nothing would
        // emit answered any more.
        if (!pending->answer)
            co_await qCoro(pending.get(), &PendingCall::answered);
        // Logs back into the logger while its own upload has yet to return, which is how a failing
        // server could make it feed itself.
        if (guard && !pending->answer->success)
            guard->logError(QStringLiteral("connection refused"), std::nullopt, {}, QStringLiteral("stack"));
        co_return *pending->answer;
    }
};

const Answer ok(true, 200);
// The text given here is what the console line shows after "Error saving logs: ".
const Answer down(false, 500, QStringLiteral("Internal Server Error"));

class LogMgrTest : public ::testing::Test
{
protected:
    LogMgrTest() : mgr([] { return QStringLiteral("D"); }, service.upload()) {}

    // Lets queued starts and answers run until nothing more happens.
    static void settle()
    {
        // One flush may queue the next step: an upload starts, its answer is handled, a batch
        // follows. Several rounds let such a chain run out.
        for (int i = 0; i < 5; ++i)
            testsupport::flushQueuedCalls();
    }

    static QStringList messages(const QList<Record> &records)
    {
        QStringList texts;
        for (const auto &record : records)
            texts.append(record.message);
        return texts;
    }

    // Answers an upload and lets the answer be handled.
    void answer(std::size_t index, const Answer &answer)
    {
        service.answer(index, answer);
        settle();
    }

    // Logs, lets the upload start and answers it.
    void logAndAnswer(const QString &text, const Answer &answer)
    {
        // The size before logging is also the index of the upload that the new record will start.
        const std::size_t before = service.calls.size();
        mgr.log(text);
        settle();
        ASSERT_EQ(service.calls.size(), before + 1) << "one upload per record";
        // The parameter hides the method of the same name, hence this->.
        this->answer(before, answer);
    }

    testsupport::ConsoleCapture console;
    // Stands before mgr, whose initializer calls service.upload(), and is therefore destroyed
    // after it.
    FakeLogService service;
    LogMgr mgr;
};

TEST_F(LogMgrTest, VerboseRecordsAreDroppedWithoutTrace)
{
    mgr.log(QStringLiteral("chatter"), {}, AppLogLevel::verbose);
    mgr.logError(QStringLiteral("e"), std::nullopt, {}, std::nullopt, AppLogLevel::verbose);
    settle();
    EXPECT_TRUE(service.calls.empty());
    EXPECT_TRUE(mgr.resendQueue().isEmpty());
    EXPECT_TRUE(console.lines().isEmpty());
}

TEST_F(LogMgrTest, EachRecordIsUploadedAloneWithTheDeviceIdFirst)
{
    mgr.log(QStringLiteral("A {x}"), {QStringLiteral("1")});
    mgr.log(QStringLiteral("B"), {}, AppLogLevel::critical);
    EXPECT_TRUE(service.calls.empty()) << "the caller never waits for an upload";
    settle();
    ASSERT_EQ(service.calls.size(), 2u);
    // Placeholders are not filled in: {x} stays in the template, and its value travels in the
    // arguments after the device id.
    EXPECT_EQ(service.calls[0]->records,
              (QList<Record>{{QStringLiteral("[{DeviceId}]: A {x}"), {QStringLiteral("D"), QStringLiteral("1")}, AppLogLevel::info}}));
    EXPECT_EQ(service.calls[1]->records,
              (QList<Record>{{QStringLiteral("[{DeviceId}]: B"), {QStringLiteral("D")}, AppLogLevel::critical}}));
}

TEST_F(LogMgrTest, ErrorsBecomeTemplatesWithTheErrorAndStackAtTheEnd)
{
    struct Case
    {
        std::optional<QString> message = std::nullopt;
        QStringList args = {};
        std::optional<QString> stack = std::nullopt;
        AppLogLevel level;
        QString expectedTemplate;
        QStringList expectedArgs;
    };
    // The template is the message, then " : {exception}", then " - {stacktrace}" if there is a
    // stack; without a message it starts at {exception}. Arguments follow the same order: device
    // id, the caller's own, the error, the stack. So "Bad {endpoint}" with /x gives D, /x, e.
    const Case cases[] = {
        {.level = AppLogLevel::error,
         .expectedTemplate = QStringLiteral("[{DeviceId}]: {exception}"),
         .expectedArgs = {"D", "e"}},
        {.message = QStringLiteral("Failed"),
         .stack = QStringLiteral("#0 main"),
         .level = AppLogLevel::error,
         .expectedTemplate = QStringLiteral("[{DeviceId}]: Failed : {exception} - {stacktrace}"),
         .expectedArgs = {"D", "e", "#0 main"}},
        {.message = QStringLiteral("Bad {endpoint}"),
         .args = {"/x"},
         .level = AppLogLevel::warning,
         .expectedTemplate = QStringLiteral("[{DeviceId}]: Bad {endpoint} : {exception}"),
         .expectedArgs = {"D", "/x", "e"}},
    };
    for (const auto &c : cases)
        mgr.logError(QStringLiteral("e"), c.message, c.args, c.stack, c.level);
    settle();
    ASSERT_EQ(service.calls.size(), std::size(cases));
    // Comparing by index relies on uploads starting in the order the records were logged.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(service.calls[i]->records, (QList<Record>{{cases[i].expectedTemplate, cases[i].expectedArgs, cases[i].level}}))
            << i;
}

TEST_F(LogMgrTest, SixteenFailuresKeepTheFirstTenThenTheNewestAndOneSuccessSendsThemAsOneBatch)
{
    for (int i = 1; i <= 16; ++i)
        logAndAnswer(QStringLiteral("r%1").arg(i), down);

    QStringList expected;
    // The queue holds fifteen. The sixteenth failure goes in at index 10, right behind the first
    // ten, and r15 falls off the end.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 11, 12, 13, 14})
        expected.append(QStringLiteral("RESENT: [{DeviceId}]: r%1").arg(i));
    EXPECT_EQ(messages(mgr.resendQueue()), expected);
    EXPECT_EQ(console.linesStartingWith(QStringLiteral("AppLogLevel.error: Error saving logs: ")),
              QStringList{QStringLiteral("AppLogLevel.error: Error saving logs: Internal Server Error")})
        << "only the first failure after an empty queue";
    EXPECT_TRUE(console.lines().contains(QStringLiteral("AppLogLevel.info: Message:[{DeviceId}]: r1 Args: , D")));

    logAndAnswer(QStringLiteral("back"), ok);
    // Sixteen failures, the record that got through and the batch it set off make 18, so the batch
    // has index 17.
    ASSERT_EQ(service.calls.size(), 18u);
    EXPECT_EQ(messages(service.calls[17]->records), expected);
    // A resent record gets only the RESENT prefix; the device id is not put in front a second
    // time.
    EXPECT_EQ(service.calls[17]->records[0].messageArgs, QStringList{QStringLiteral("D")});
    answer(17, ok);
    EXPECT_TRUE(mgr.resendQueue().isEmpty());
    settle();
    // A batch that succeeds sets off no further upload.
    EXPECT_EQ(service.calls.size(), 18u);
}

TEST_F(LogMgrTest, OneBatchAtATimeAndRecordsQueuedMeanwhileWaitForTheNext)
{
    logAndAnswer(QStringLiteral("r1"), down);
    logAndAnswer(QStringLiteral("r2"), down);
    logAndAnswer(QStringLiteral("r3"), ok);
    // Uploads 0 to 2 are r1 to r3, and the success of r3 started the batch as number 3.
    ASSERT_EQ(service.calls.size(), 4u);
    EXPECT_TRUE(mgr.isFlushing());
    const std::size_t batch = 3;
    EXPECT_EQ(messages(service.calls[batch]->records),
              (QStringList{QStringLiteral("RESENT: [{DeviceId}]: r1"), QStringLiteral("RESENT: [{DeviceId}]: r2")}));

    logAndAnswer(QStringLiteral("r4"), down);
    logAndAnswer(QStringLiteral("r5"), ok);
    EXPECT_EQ(service.calls.size(), 6u) << "no second batch while one is on its way";

    answer(batch, ok);
    EXPECT_FALSE(mgr.isFlushing());
    // Success removes only what the batch carried, so r4, queued while it was on its way, stays.
    EXPECT_EQ(messages(mgr.resendQueue()), QStringList{QStringLiteral("RESENT: [{DeviceId}]: r4")});

    // A failed batch leaves the queue as it was and says why.
    console.clear();
    logAndAnswer(QStringLiteral("r6"), ok);
    // r6 is upload 6, and its success starts the batch with r4 as upload 7.
    ASSERT_EQ(service.calls.size(), 8u);
    answer(7, Answer(false, 502, QStringLiteral("Bad Gateway")));
    // The record returns with a single RESENT prefix, so failing again does not lengthen it.
    EXPECT_EQ(messages(mgr.resendQueue()), QStringList{QStringLiteral("RESENT: [{DeviceId}]: r4")});
    EXPECT_TRUE(console.lines().contains(QStringLiteral("AppLogLevel.error: Error saving logs: Bad Gateway")));
}

// A server that is down, with the request guard logging every failed call
// through the same logger: on an answer that comes later, and on one that
// comes at once (a call that fails before it is sent).
TEST_F(LogMgrTest, AServerThatIsDownDoesNotMakeTheLoggerUploadItsOwnFailures)
{
    for (const bool answerAtOnce : {false, true}) {
        FakeLogService downService;
        LogMgr logger([] { return QStringLiteral("D"); }, downService.upload());
        downService.guard = &logger;
        downService.onCall = [answerAtOnce](PendingCall &call) {
            if (answerAtOnce) {
                call.answer = Answer(false, 503);
                return;
            }
            // The call may be captured by reference because the calls list keeps it alive until
            // the timer fires.
            QTimer::singleShot(0, &call, [&call] {
                call.answer = Answer(false, 503);
                emit call.answered();
            });
        };

        logger.log(QStringLiteral("first"));
        settle();
        settle();
        // The error that the guard logs is queued without an upload of its own; otherwise each
        // failure would cause the next.
        EXPECT_EQ(downService.calls.size(), 1u) << answerAtOnce;
        // The guard logs before the failed answer is returned, yet the record that failed stands
        // first in the queue.
        EXPECT_EQ(messages(logger.resendQueue()),
                  (QStringList{QStringLiteral("RESENT: [{DeviceId}]: first"),
                               QStringLiteral("RESENT: [{DeviceId}]: {exception} - {stacktrace}")}))
            << answerAtOnce;

        // What is logged later is still tried, and gets through once the server is back.
        downService.onCall = [](PendingCall &call) { call.answer = ok; };
        logger.log(QStringLiteral("second"));
        settle();
        // The failed first record, the second one and the batch, which carries both queued
        // records.
        ASSERT_EQ(downService.calls.size(), 3u) << answerAtOnce;
        EXPECT_EQ(downService.calls[2]->records.size(), 2) << answerAtOnce;
        EXPECT_TRUE(logger.resendQueue().isEmpty()) << answerAtOnce;
    }
}

TEST_F(LogMgrTest, ABatchThatAlwaysFailsIsNotResentByItsOwnFailure)
{
    bool serverUp = false;
    service.guard = &mgr;
    service.onCall = [&](PendingCall &call) {
        // Batches are told from single records by their prefix, so once the server is up single
        // uploads succeed and batches go on failing.
        const bool batch = call.records[0].message.startsWith(QStringLiteral("RESENT"));
        call.answer = serverUp && !batch ? ok : Answer(false, 503);
    };

    mgr.log(QStringLiteral("a"));
    settle();
    serverUp = true;
    mgr.log(QStringLiteral("b"));
    settle();
    settle();
    // a; then b and the batch it started; nothing after.
    EXPECT_EQ(service.calls.size(), 3u);
    // Record a, the guard's error for it and the guard's error for the failed batch. Record b got
    // through.
    EXPECT_EQ(mgr.resendQueue().size(), 3);
}

TEST(LogMgrWireTest, RecordsAreSentWithTheTelemetryLevel)
{
    const std::pair<AppLogLevel, int> levels[] = {
        {AppLogLevel::info, 2}, {AppLogLevel::warning, 3}, {AppLogLevel::error, 4}, {AppLogLevel::critical, 5}};
    for (const auto &[level, wire] : levels) {
        const auto dto = LogMgr::toTelemetryLogDto({QStringLiteral("[{DeviceId}]: é {x}"), {"D", "1"}, level});
        // ordered_json keeps and compares the order of keys, so the order on the wire is checked
        // as well.
        EXPECT_EQ(dto.toJson(), nlohmann::ordered_json::parse(R"({"message":"[{DeviceId}]: é {x}","messageArgs":["D","1"],"logLevel":)" +
                                                               std::to_string(wire) + "}"));
    }
}

TEST_F(LogMgrTest, AnUploadThatThrowsQueuesTheRecord)
{
    LogMgr throwing([] { return QString(); },
                    [](QList<Record>) -> QCoro::Task<Answer> { throw std::runtime_error("socket gone"); });
    throwing.log(QStringLiteral("x"));
    settle();
    EXPECT_EQ(messages(throwing.resendQueue()), QStringList{QStringLiteral("RESENT: [{DeviceId}]: x")});
    // The exception's own text is not printed; with no server message the line ends in null.
    EXPECT_TRUE(console.lines().contains(QStringLiteral("AppLogLevel.error: Error saving logs: null")));
}

TEST_F(LogMgrTest, BeforeStartUpTheDeviceIdIsEmptyAndRecordsWaitForTheServer)
{
    ServiceLocator::reset();
    LogMgr early;
    early.log(QStringLiteral("early {n}"), {QStringLiteral("1")});
    settle();
    ASSERT_EQ(early.resendQueue().size(), 1);
    // The empty device id still takes the first place, so "1" keeps lining up with {n}.
    EXPECT_EQ(early.resendQueue()[0].messageArgs, (QStringList{QString(), QStringLiteral("1")}));
}

TEST_F(LogMgrTest, ALoggerThatDiesWithUploadsOnTheirWayIgnoresTheirAnswers)
{
    auto shortLived = std::make_unique<LogMgr>([] { return QString(); }, service.upload());
    shortLived->log(QStringLiteral("x"));
    shortLived->log(QStringLiteral("y"));
    settle();
    ASSERT_EQ(service.calls.size(), 2u);
    shortLived.reset();
    // Answers both ways after the logger is gone: a success must not start a batch, and a failure
    // must not reach its queue.
    answer(0, ok);
    answer(1, down);
    EXPECT_EQ(service.calls.size(), 2u);
}

} // namespace

#include "LogMgrTest.moc"

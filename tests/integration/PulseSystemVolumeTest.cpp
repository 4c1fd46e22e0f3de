#include "core/ServiceLocator.h"
#include "pipeline/RingtoneVibrationMgrImpl.h"
#include "platform/HardwareServiceFactory.h"
#include "platform/PulseSystemVolume.h"
#include "support/FakeAudioPlayer.h"
#include "support/FakeDeviceInfoSource.h"
#include "support/PulseAudioLauncher.h"
#include "support/RecordingLogger.h"
#include "support/WaitFor.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QTimeZone>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The volume of a private pulseaudio daemon's null sink, read and changed
// through libpulse and checked with pactl.
class PulseSystemVolumeTest : public ::testing::Test
{
protected:
    void start(testsupport::PulseAudioLauncher::Options options = {})
    {
        pulse = std::make_unique<testsupport::PulseAudioLauncher>(options);
        KORIMBA_SKIP_WITHOUT_PULSEAUDIO(pulse->start(), pulse->errorString());
        volume = std::make_unique<PulseSystemVolume>(pulse->serverAddress());
    }
    Outcome<std::optional<double>> read() { return QCoro::waitFor(volume->getVolume()); }
    bool deskAt(double expected) const { return std::abs(pulse->defaultSinkVolume().value_or(-1) - expected) < 0.01; }

    // The platform's ringtone queue on this server's volume, its sounds
    // played by a fake player; an alert that raised the volume to 0.8 plays.
    void startLoudAlert()
    {
        ASSERT_TRUE(pulse->setDefaultSinkVolumePercent(50));
        ServiceLocator::reset();
        logger = std::make_shared<testsupport::RecordingLogger>();
        ServiceLocator::registerSingleton<Logger>(logger);
        ServiceLocator::registerSingleton<HardwareServiceFactory>(std::make_shared<HardwareServiceFactory>(
            std::make_shared<testsupport::FakeDeviceInfoSource>(),
            [this] {
                auto made = std::make_unique<testsupport::FakeAudioPlayer>();
                player = made.get();
                return std::unique_ptr<AudioPlayer>(std::move(made));
            },
            nullptr, nullptr, nullptr, std::make_shared<PulseSystemVolume>(pulse->serverAddress())));
        queue = std::make_unique<RingtoneVibrationMgrImpl>(RingtoneVibrationPlayers::platform());
        QCoro::waitFor(queue->init());
        ASSERT_TRUE(player);
        QCoro::waitFor(queue->queueItem(RingtoneVibrationQueueItem(
            80, QStringLiteral("n1"), 5, QDateTime::currentDateTime(), NotifierItemActionState::notRequired,
            {.soundAsset = QStringLiteral("n1.wav")})));
        ASSERT_TRUE(testsupport::waitFor([&] { return deskAt(0.8); }));
    }
    bool volumeErrorLogged() const
    {
        return std::any_of(logger->errors.cbegin(), logger->errors.cend(), [](const auto &e) {
            return e.message == QStringLiteral("RingtoneMgr >> Error setting volume");
        });
    }
    void TearDown() override
    {
        // A test that failed midway may have left the server hung.
        if (pulse)
            pulse->resume();
        if (queue)
            QCoro::waitFor(queue->dispose());
        queue.reset();
        ServiceLocator::reset();
    }

    std::unique_ptr<testsupport::PulseAudioLauncher> pulse;
    std::unique_ptr<PulseSystemVolume> volume;
    std::shared_ptr<testsupport::RecordingLogger> logger;
    QPointer<testsupport::FakeAudioPlayer> player;
    std::unique_ptr<RingtoneVibrationMgrImpl> queue;
};

// What the session's stop does with the queue.
QCoro::Task<void> stopLikeTheSession(RingtoneVibrationMgrImpl *queue, std::shared_ptr<bool> stopped)
{
    co_await queue->clearAll();
    co_await queue->dispose();
    *stopped = true;
}

TEST_F(PulseSystemVolumeTest, ReadsAndSetsTheDefaultOutputsVolume)
{
    start();
    if (IsSkipped() || HasFatalFailure())
        return;
    for (const int percent : {50, 0, 100}) {
        SCOPED_TRACE(percent);
        ASSERT_TRUE(pulse->setDefaultSinkVolumePercent(percent));
        const auto got = read();
        ASSERT_TRUE(got.ok()) << got.error()->toStdString();
        ASSERT_TRUE(got.value());
        EXPECT_NEAR(*got.value(), percent / 100.0, 0.001);
    }

    struct Case
    {
        double set;
        double expected;
    };
    // Never below what was set: the ringtone queue reads it back and asks for
    // a step up when it finds less.
    for (const auto c : {Case{0.8, 0.8}, Case{0.01, 0.01}, Case{0.33, 0.33}, Case{1.0, 1.0}, Case{1.7, 1.0},
                         Case{-0.2, 0.0}}) {
        SCOPED_TRACE(c.set);
        const auto set = QCoro::waitFor(volume->setVolume(c.set));
        ASSERT_TRUE(set.ok()) << set.error()->toStdString();
        const auto atServer = pulse->defaultSinkVolume();
        ASSERT_TRUE(atServer);
        EXPECT_GE(*atServer, c.expected);
        EXPECT_LT(*atServer, c.expected + 0.0001);
        const auto got = read();
        ASSERT_TRUE(got.ok() && got.value());
        EXPECT_GE(*got.value(), c.expected);
    }
}

TEST_F(PulseSystemVolumeTest, StepsUpByFivePercentUpToFullVolume)
{
    start();
    if (IsSkipped() || HasFatalFailure())
        return;
    struct Case
    {
        int from;
        double to;
    };
    // Above full (amplified by the user) is left as it is, not lowered.
    for (const auto c : {Case{50, 0.55}, Case{98, 1.0}, Case{100, 1.0}, Case{120, 1.2}}) {
        SCOPED_TRACE(c.from);
        ASSERT_TRUE(pulse->setDefaultSinkVolumePercent(c.from));
        const auto raised = QCoro::waitFor(volume->raiseVolumeByStep());
        ASSERT_TRUE(raised.ok()) << raised.error()->toStdString();
        const auto atServer = pulse->defaultSinkVolume();
        ASSERT_TRUE(atServer);
        EXPECT_NEAR(*atServer, c.to, 0.001);
    }
}

TEST_F(PulseSystemVolumeTest, AServerWithoutOutputGivesNoVolumeAndRefusesChanges)
{
    start({.nullSink = false});
    if (IsSkipped() || HasFatalFailure())
        return;
    const auto got = read();
    ASSERT_TRUE(got.ok()) << got.error()->toStdString();
    EXPECT_FALSE(got.value());
    EXPECT_FALSE(QCoro::waitFor(volume->setVolume(0.5)).ok());
    EXPECT_FALSE(QCoro::waitFor(volume->raiseVolumeByStep()).ok());
}

// A server that went away fails at once, one that hangs fails after the
// answer timeout; both are reached again once they are back.
TEST_F(PulseSystemVolumeTest, AGoneOrSilentServerFailsAndIsReachedAgainLater)
{
    start();
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(read().ok());

    pulse->stop();
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(read().ok());
    EXPECT_LT(elapsed.elapsed(), 1000);
    ASSERT_TRUE(pulse->start());
    ASSERT_TRUE(pulse->setDefaultSinkVolumePercent(40));
    const auto back = read();
    ASSERT_TRUE(back.ok()) << back.error()->toStdString();
    EXPECT_NEAR(back.value().value_or(-1), 0.4, 0.001);

    ASSERT_TRUE(pulse->pause());
    elapsed.restart();
    const auto silent = read();
    EXPECT_FALSE(silent.ok());
    EXPECT_GE(elapsed.elapsed(), PulseSystemVolume::answerTimeoutMs * 9 / 10) << "a coarse timer may fire 5% early";
    EXPECT_LT(elapsed.elapsed(), PulseSystemVolume::answerTimeoutMs + 1500);
    ASSERT_TRUE(pulse->resume());
    EXPECT_TRUE(QCoro::waitFor(volume->setVolume(0.7)).ok());
    EXPECT_NEAR(pulse->defaultSinkVolume().value_or(-1), 0.7, 0.001);
}

// The nurse turns the volume to her own liking while a loud alert rings
// (lower, or higher still): at the alert's end it stays hers. Untouched, it
// goes back to the desk's own.
TEST_F(PulseSystemVolumeTest, AVolumeTheNurseChangedDuringTheAlertIsKeptAtItsEnd)
{
    start();
    if (IsSkipped() || HasFatalFailure())
        return;
    for (const int nurse : {30, 90, 0}) {
        SCOPED_TRACE(nurse);
        startLoudAlert();
        if (HasFatalFailure())
            return;
        if (nurse != 0) {
            ASSERT_TRUE(pulse->setDefaultSinkVolumePercent(nurse));
        }
        player->finish();
        ASSERT_TRUE(testsupport::waitFor([&] { return !queue->currentItem(); }));
        const double expected = nurse != 0 ? nurse / 100.0 : 0.5;
        EXPECT_TRUE(testsupport::waitFor([&] { return deskAt(expected); }, 3000))
            << "the desk is at " << pulse->defaultSinkVolume().value_or(-1);
        QTest::qWait(200);
        EXPECT_TRUE(deskAt(expected)) << "the desk is at " << pulse->defaultSinkVolume().value_or(-1);
        QCoro::waitFor(queue->dispose());
        queue.reset();
    }
}

// The ringtone queue raised the volume for an alert; when the alert ends the
// server hangs, and the request to give the volume back times out. The desk
// gets its volume back once the server answers again.
TEST_F(PulseSystemVolumeTest, AVolumeTheQueueCouldNotGiveBackIsGivenBackOnceTheServerAnswers)
{
    start();
    if (IsSkipped() || HasFatalFailure())
        return;
    startLoudAlert();
    if (HasFatalFailure())
        return;

    ASSERT_TRUE(pulse->pause());
    player->finish();
    const bool failed = testsupport::waitFor([&] { return volumeErrorLogged(); }, PulseSystemVolume::answerTimeoutMs * 4);
    ASSERT_TRUE(pulse->resume());
    ASSERT_TRUE(failed) << "the request to the hung server did not fail";
    EXPECT_TRUE(testsupport::waitFor([&] { return deskAt(0.5); }, 30000))
        << "the desk is left at " << pulse->defaultSinkVolume().value_or(-1);
}

// The session stops (the program quits, or the user logs off) just after a
// loud alert ended, while its volume is being given back to a hung server.
// The stop ends only once the desk has its own volume again: the give-back
// under way is answered late, or it fails and the stop gives it back itself.
TEST_F(PulseSystemVolumeTest, TheSessionsStopEndsOnlyOnceTheRaisedVolumeIsGivenBack)
{
    for (const bool giveBackFails : {false, true}) {
        SCOPED_TRACE(giveBackFails ? "the give-back under way fails" : "the give-back under way is answered late");
        start();
        if (IsSkipped() || HasFatalFailure())
            return;
        startLoudAlert();
        if (HasFatalFailure())
            return;

        ASSERT_TRUE(pulse->pause());
        player->finish();
        ASSERT_TRUE(testsupport::waitFor([&] { return !queue->currentItem(); }));
        const auto stopped = std::make_shared<bool>(false);
        stopLikeTheSession(queue.get(), stopped);
        EXPECT_FALSE(testsupport::waitFor([&] { return *stopped; }, 1000))
            << "the stop ended while the volume was still being given back";
        if (giveBackFails) {
            const bool failed =
                testsupport::waitFor([&] { return volumeErrorLogged(); }, PulseSystemVolume::answerTimeoutMs * 4);
            EXPECT_TRUE(failed) << "the request to the hung server did not fail";
            EXPECT_FALSE(*stopped) << "the stop ended on the failed give-back";
        }
        ASSERT_TRUE(pulse->resume());
        ASSERT_TRUE(testsupport::waitFor([&] { return *stopped; }, 30000));
        EXPECT_TRUE(deskAt(0.5)) << "the stop ended with the desk at " << pulse->defaultSinkVolume().value_or(-1);
        queue.reset();
    }
}

} // namespace

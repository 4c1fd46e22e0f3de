/*
 * Drives an AudioMgr through playing, refusing, cancelling, phone calls and disposal, and checks
 * both the state it reports and what reached its player. The fake player records the sources that
 * started and counts stops, the manual clock decides when a start check is due, and the recording
 * logger keeps the errors. The manager's operations are coroutines that the tests run to their end
 * with QCoro::waitFor. Some state changes arrive later through the event loop, so tests wait for a
 * state or flush queued calls before reading it.
 */
#include "core/ServiceLocator.h"
#include "pipeline/AudioMgr.h"
#include "pipeline/PhoneCallStateMgr.h"
#include "support/EventLoopFlush.h"
#include "support/FakeAudioPlayer.h"
#include "support/ManualTimerSet.h"
#include "support/RecordingLogger.h"

#include <QCoroTask>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString normal = QStringLiteral("sound/normal.wav");

// An AudioMgr on a fake player, a call state of its own and a manual clock
// for the one-second start check.
class AudioMgrTest : public ::testing::Test
{
protected:
    // Makes a new manager, player and subscription. The logger, calls, timers and states belong to
    // the test object and keep their content when a test calls TearDown and SetUp again for its
    // next case.
    void SetUp() override
    {
        ServiceLocator::reset();
        ServiceLocator::registerSingleton<Logger>(logger);
        auto fake = std::make_unique<testsupport::FakeAudioPlayer>();
        // The manager takes ownership in the next line, so this pointer is good only while mgr
        // lives.
        player = fake.get();
        mgr = std::make_unique<AudioMgr>(std::move(fake), &calls, timers.factory());
        QCoro::waitFor(mgr->init());
        subscription = mgr->audioStateStream().listen([this](const AudioStreamState &s) { states.push_back(s); });
    }
    void TearDown() override
    {
        // The callback writes to states through this, so it is cut off first. The manager then
        // goes while the logger is still registered.
        subscription.cancel();
        mgr.reset();
        ServiceLocator::reset();
    }

    // Runs the event loop until the newest recorded state is the wanted one, and gives false on
    // timeout. A state that was already followed by another one does not count.
    bool waitForState(AudioStreamState state)
    {
        return QTest::qWaitFor([&] { return !states.empty() && states.back() == state; });
    }
    // Returns only when the start is complete. A test that has to act in the middle of a start
    // calls playByAssetName itself.
    void play(const QString &name) { QCoro::waitFor(mgr->playByAssetName(name)); }

    std::shared_ptr<testsupport::RecordingLogger> logger = std::make_shared<testsupport::RecordingLogger>();
    // The call state and the timers are declared before mgr, which is built on them: members are
    // destroyed in reverse order, so both outlive it.
    PhoneCallStateMgr calls;
    testsupport::ManualTimerSet timers;
    testsupport::FakeAudioPlayer *player = nullptr;
    std::unique_ptr<AudioMgr> mgr;
    StreamSubscription subscription;
    std::vector<AudioStreamState> states;
};

TEST_F(AudioMgrTest, PlaysTheNamedAssetAndEndsWhenThePlayerCompletes)
{
    EXPECT_TRUE(player->releaseMode);
    play(QStringLiteral("disconnected.wav"));
    EXPECT_EQ(player->played, QStringList{QStringLiteral("sound/disconnected.wav")});
    EXPECT_EQ(mgr->audioState(), AudioStreamState::playing);
    player->finish();
    ASSERT_TRUE(waitForState(AudioStreamState::stopped));
    EXPECT_EQ(states.front(), AudioStreamState::initial) << "the stream first replays the current state";
}

TEST_F(AudioMgrTest, NoNameOrAFailingNameFallsBackToTheDefaultSound)
{
    QCoro::waitFor(mgr->playByAssetName(std::nullopt));
    // Without this stop the next play would be refused, because a sound is still playing.
    QCoro::waitFor(mgr->stop());
    QCoro::waitFor(mgr->playByAssetName(QString()));
    player->finish();
    player->failing = {QStringLiteral("sound/missing.wav")};
    play(QStringLiteral("missing.wav"));
    // A source that fails is not recorded, so the third entry is the fallback for missing.wav. The
    // first two come from the absent and the empty name, which log no error.
    EXPECT_EQ(player->played, (QStringList{normal, normal, normal}));
    ASSERT_EQ(logger->errors.size(), 1);
    EXPECT_EQ(logger->errors[0].message, QStringLiteral("RingtoneMgr >> Failed to play custom ringtone"));
}

TEST_F(AudioMgrTest, SoundBytesPlayAsMpegAndFallBackToTheDefaultSound)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> bytes;
        // Each entry is the MIME type and the bytes, joined by a colon.
        QStringList playedBytes;
        QStringList playedAssets;
        int errorsLogged;
    };
    const QByteArray good("ID3 good"), bad("not a sound");
    // The logger is kept from case to case, so its errors add up: 0, 0, then 1. The case that logs
    // therefore comes last.
    const Case cases[] = {
        {"stored bytes", good, {QStringLiteral("audio/mpeg:ID3 good")}, {}, 0},
        {"no bytes", std::nullopt, {}, {normal}, 0},
        {"undecodable bytes", bad, {}, {normal}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        player->undecodable = {bad};
        QCoro::waitFor(mgr->playByAudioBytes(c.bytes));
        EXPECT_EQ(player->playedBytes, c.playedBytes);
        EXPECT_EQ(player->played, c.playedAssets);
        EXPECT_EQ(mgr->audioState(), AudioStreamState::playing);
        ASSERT_EQ(int(logger->errors.size()), c.errorsLogged);
        if (c.errorsLogged) {
            EXPECT_EQ(logger->errors[0].message, QStringLiteral("RingtoneMgr >> Specified audio"));
        }
    }
}

TEST_F(AudioMgrTest, ADefaultSoundThatFailsEndsInError)
{
    // Both the named sound and its fallback fail, which logs two errors: the custom one first, the
    // default one second.
    player->failing = {QStringLiteral("sound/missing.wav"), normal};
    play(QStringLiteral("missing.wav"));
    ASSERT_TRUE(waitForState(AudioStreamState::error));
    ASSERT_EQ(logger->errors.size(), 2);
    EXPECT_EQ(logger->errors[1].message, QStringLiteral("RingtoneMgr >> Failed to play default ringtone"));
}

TEST_F(AudioMgrTest, ASecondSoundWhileOneIsPlayingIsRefused)
{
    play(QStringLiteral("a.wav"));
    // The second sound is neither queued nor swapped in; the refusal shows only as the error
    // state.
    play(QStringLiteral("b.wav"));
    EXPECT_EQ(player->played, QStringList{QStringLiteral("sound/a.wav")});
    EXPECT_EQ(mgr->audioState(), AudioStreamState::error);
}

// A stop while nothing plays stops the player; a second one marks the next
// start to be skipped, and that start ends the sound at once.
TEST_F(AudioMgrTest, AStopWhileStoppedSkipsTheNextSoundOnce)
{
    QCoro::waitFor(mgr->stop());
    EXPECT_EQ(player->stops, 1);
    EXPECT_EQ(mgr->audioState(), AudioStreamState::stopped);
    QCoro::waitFor(mgr->stop());
    EXPECT_EQ(player->stops, 1) << "nothing played, so the player is not touched";
    EXPECT_EQ(mgr->audioState(), AudioStreamState::forceStopped);

    play(QStringLiteral("a.wav"));
    EXPECT_TRUE(player->played.isEmpty());
    ASSERT_TRUE(waitForState(AudioStreamState::stopped));
    play(QStringLiteral("b.wav"));
    EXPECT_EQ(player->played, QStringList{QStringLiteral("sound/b.wav")}) << "the skip is used up";
}

// A stop that comes while the player is still starting the sound cancels
// it, whatever state it found; the sound is cut and the next one plays.
TEST_F(AudioMgrTest, AStopWhileTheSoundStartsCancelsIt)
{
    struct Case
    {
        const char *name;
        bool endAPlaybackFirst;
        bool firstSourceFails;
    };
    const Case cases[] = {
        {"nothing played yet", false, false},
        {"after a sound ended", true, false},
        {"while the first source fails, so no fallback either", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.endAPlaybackFirst) {
            play(QStringLiteral("first.wav"));
            player->finish();
            // Forgets first.wav, so that an empty list further down means that nothing started
            // after the stop.
            player->played.clear();
        }
        if (c.firstSourceFails)
            player->failing = {QStringLiteral("sound/a.wav")};
        const int stopsBefore = player->stops;
        // The held start leaves playByAssetName suspended, which lets stop run in the middle of
        // it. The start must be released before the coroutine is awaited, or the wait would not
        // end.
        player->holdStarts();
        auto starting = mgr->playByAssetName(QStringLiteral("a.wav"));
        QCoro::waitFor(mgr->stop());
        player->releaseStart();
        QCoro::waitFor(std::move(starting));
        EXPECT_EQ(mgr->audioState(), AudioStreamState::stopped);
        if (c.firstSourceFails) {
            EXPECT_TRUE(player->played.isEmpty()) << "the default sound is not started after the stop";
        } else {
            EXPECT_GT(player->stops, stopsBefore) << "the started sound was cut";
        }
        // Goes past the one-second check: a cancelled sound must not turn into an error later.
        timers.advance(2s);
        EXPECT_EQ(mgr->audioState(), AudioStreamState::stopped);

        // The cancelling stop must not also mark the next sound to be skipped, so b.wav has to
        // play.
        player->played.clear();
        player->failing.clear();
        play(QStringLiteral("b.wav"));
        EXPECT_EQ(player->played, QStringList{QStringLiteral("sound/b.wav")});
        EXPECT_EQ(mgr->audioState(), AudioStreamState::playing);
    }
}

TEST_F(AudioMgrTest, ASoundWhosePositionStaysZeroForASecondIsAnErrorAndIsStopped)
{
    player->currentPosition = 0;
    play(QStringLiteral("a.wav"));
    // 999 ms is just short of the check, and the 1 ms further down makes it due.
    timers.advance(999ms);
    EXPECT_EQ(mgr->audioState(), AudioStreamState::playing);
    EXPECT_EQ(player->stops, 0);
    timers.advance(1ms);
    EXPECT_EQ(mgr->audioState(), AudioStreamState::error);
    EXPECT_EQ(player->stops, 1) << "a player that starts late must not ring on unstoppable";
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(mgr->audioState(), AudioStreamState::error) << "the player's own stop report does not replace it";
    player->finish();
    EXPECT_EQ(mgr->audioState(), AudioStreamState::error) << "a late end of that sound keeps the error";
}

// The check of a sound that ended looks at the player of the next sound,
// which has not had its second yet: it must leave that one alone.
TEST_F(AudioMgrTest, TheStartCheckOfAnEndedSoundLeavesTheNextOneAlone)
{
    // On the clock, a starts at 0 ms and ends at 300, and b starts at 500. The checks would be due
    // at 1000 for a and 1500 for b. The position is zero at 1000 and 40 by 1500, so only a check
    // of the wrong sound could raise an error.
    play(QStringLiteral("a.wav"));
    timers.advance(300ms);
    player->finish();
    timers.advance(200ms);
    player->currentPosition = 0;
    play(QStringLiteral("b.wav"));
    timers.advance(500ms);
    EXPECT_EQ(mgr->audioState(), AudioStreamState::playing) << "a's second is up, b's is not";
    player->currentPosition = 40;
    timers.advance(600ms);
    EXPECT_EQ(mgr->audioState(), AudioStreamState::playing);
}

TEST_F(AudioMgrTest, APhoneCallTurnsThePlayingSoundIntoAnError)
{
    // This call begins before the sound and ends during it, and neither may disturb playback.
    calls.setInCall(true);
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    play(QStringLiteral("a.wav"));
    calls.setInCall(false);
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(mgr->audioState(), AudioStreamState::playing) << "only a call that begins during the sound";

    const int stops = player->stops;
    calls.setInCall(true);
    ASSERT_TRUE(waitForState(AudioStreamState::error));
    EXPECT_EQ(player->stops, stops + 1);
    ASSERT_TRUE(testsupport::flushQueuedCalls());
    EXPECT_EQ(mgr->audioState(), AudioStreamState::error) << "the player's own stop report does not replace it";
}

TEST_F(AudioMgrTest, DisposeReleasesThePlayerAndEndsTheStream)
{
    bool done = false;
    auto ending = mgr->audioStateStream().listen([](const AudioStreamState &) {}, [&] { done = true; });
    // With the position at zero, a start check that survived dispose would change the state to
    // error.
    player->currentPosition = 0;
    play(QStringLiteral("a.wav"));
    QCoro::waitFor(mgr->dispose());
    EXPECT_TRUE(player->disposed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }));
    timers.advance(2s);
    EXPECT_EQ(mgr->audioState(), AudioStreamState::playing) << "no start check after dispose";
}

} // namespace

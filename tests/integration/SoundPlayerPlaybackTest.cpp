/*
 * Plays a WAV tone through the sound player and checks its state, position and texts, with a
 * private PulseAudio server as witness that sound really flows. The fixture registers the hardware
 * factory before it creates the controller, loads a 1500 ms tone, and lets a test start only when
 * the player is stopped with its duration known. Playback runs in real time, so the tests mostly
 * wait for the position to pass a mark instead of expecting an exact one.
 */
#include "core/ServiceLocator.h"
#include "platform/HardwareServiceFactory.h"
#include "screens/soundplayer/SoundPlayerController.h"
#include "support/FakeDeviceInfoSource.h"
#include "support/PulseAudioLauncher.h"
#include "support/SoundFixtureFiles.h"
#include "support/WaitFor.h"

#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

using State = SoundPlayerController::State;
using testsupport::waitFor;

// The sound player's own player, the platform's from HardwareServiceFactory
// on QtMultimedia, playing to the null sink of the test's private pulseaudio.
class SoundPlayerPlayback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        pulse = testsupport::PulseAudioLauncher::shared(&why);
        KORIMBA_SKIP_WITHOUT_PULSEAUDIO(pulse, why);
        ServiceLocator::reset();
        ServiceLocator::registerSingleton<HardwareServiceFactory>(
            std::make_shared<HardwareServiceFactory>(std::make_shared<testsupport::FakeDeviceInfoSource>()));
        player = std::make_unique<SoundPlayerController>();
        player->setSource(testsupport::wavTone(1500));
        ASSERT_TRUE(waitFor([&] { return player->playerState() == State::Stopped; }));
        ASSERT_TRUE(waitFor([&] { return player->durationMs().has_value(); }));
    }
    void TearDown() override
    {
        // The controller goes while the locator still holds the factory; after a skipped SetUp()
        // it is null and this does nothing.
        player.reset();
        ServiceLocator::reset();
    }

    // Gives -1 while there is no position, so a wait for a mark goes on instead of reading an
    // empty optional.
    qint64 position() const { return player->positionMs().value_or(-1); }
    bool playsOnTheServer() const
    {
        // Asks the sound server itself, so that the controller's own Playing state is not the only
        // evidence.
        return waitFor([&] { return pulse->playingStreamCount() > 0; });
    }

    testsupport::PulseAudioLauncher *pulse = nullptr;
    std::unique_ptr<SoundPlayerController> player;
};

TEST_F(SoundPlayerPlayback, PauseResumesWherePausedAndStopStartsOver)
{
    EXPECT_NEAR(double(*player->durationMs()), 1500, 100);
    // Time is cut to whole seconds, so 1500 ms reads as 0:00:01.
    EXPECT_EQ(player->timeText(), QStringLiteral("0:00:00 / 0:00:01"));
    player->play();
    EXPECT_EQ(player->playerState(), State::Playing);
    EXPECT_FALSE(player->canPlay());
    ASSERT_TRUE(playsOnTheServer());
    ASSERT_TRUE(waitFor([&] { return position() >= 300; }));

    player->pause();
    EXPECT_EQ(player->playerState(), State::Paused);
    const qint64 paused = position();
    QTest::qWait(300);
    // A player still running would have moved on by about 300 ms; 60 leaves room for a late
    // position report.
    EXPECT_LE(position() - paused, 60);
    EXPECT_TRUE(player->canStop());
    player->play();
    EXPECT_EQ(player->playerState(), State::Playing);
    ASSERT_TRUE(waitFor([&] { return position() > paused + 100; }));
    EXPECT_GE(position(), paused);

    player->stop();
    EXPECT_EQ(player->playerState(), State::Stopped);
    EXPECT_EQ(position(), 0);
    EXPECT_EQ(player->sliderValue(), 0);
    EXPECT_FALSE(player->canStop());
    player->play();
    ASSERT_TRUE(waitFor([&] { return position() > 0; }));
    // The pause came at 300 ms or later, so a smaller position shows that play began anew and did
    // not resume.
    EXPECT_LT(position(), paused);
}

// A seek while paused is where the resume starts, not the pause.
TEST_F(SoundPlayerPlayback, ASeekWhilePausedMovesTheResume)
{
    player->play();
    ASSERT_TRUE(playsOnTheServer());
    ASSERT_TRUE(waitFor([&] { return position() >= 200; }));
    player->pause();
    ASSERT_EQ(player->playerState(), State::Paused);
    player->seek(0.8);
    // 0.8 of 1500 ms is 1200, with 50 ms of slack.
    ASSERT_TRUE(waitFor([&] { return position() >= 1150; }));

    qint64 lowest = std::numeric_limits<qint64>::max();
    QObject watching;
    // The watching object ends the connection when the test returns, before the variable written
    // here goes, while the player lives on until TearDown(). Zero is left out because the position
    // falls back to it at the end.
    QObject::connect(player.get(), &SoundPlayerController::timesChanged, &watching, [&] {
        if (player->playerState() == State::Playing && position() > 0)
            lowest = std::min(lowest, position());
    });
    player->play();
    EXPECT_TRUE(waitFor([&] { return player->playerState() == State::Stopped; }, 3000));
    // A resume from the pause would have reported positions from about 200 ms up.
    EXPECT_GE(lowest, 1100);
}

TEST_F(SoundPlayerPlayback, TheEndReadsAsStoppedAtZeroAndPlayStartsAgain)
{
    player->play();
    ASSERT_TRUE(waitFor([&] { return player->sliderValue() > 0; }));
    ASSERT_TRUE(waitFor([&] { return player->playerState() == State::Stopped; }, 5000));
    EXPECT_EQ(position(), 0);
    EXPECT_EQ(player->sliderValue(), 0);
    EXPECT_TRUE(player->timeText().startsWith(QStringLiteral("0:00:00 / ")));
    player->play();
    EXPECT_EQ(player->playerState(), State::Playing);
    EXPECT_TRUE(playsOnTheServer());
}

TEST_F(SoundPlayerPlayback, SeekMovesThePositionAndTheWidgetGoingSilencesIt)
{
    player->play();
    ASSERT_TRUE(playsOnTheServer());
    player->seek(0.6);
    // 0.6 of 1500 ms is 900, again with 50 ms of slack.
    EXPECT_TRUE(waitFor([&] { return position() >= 850; }));
    player.reset();
    EXPECT_TRUE(waitFor([&] { return pulse->playingStreamCount() == 0; }));
}

// A WAV header over garbage, on the real player: whether it refuses the
// source or takes it and never moves, an error shows and nothing plays on.
TEST_F(SoundPlayerPlayback, AWavHeaderOverGarbageShowsAnErrorInsteadOfPlayingForEver)
{
    QByteArray garbage(8000, '\0');
    // A fixed pattern, so each run gets the same bytes: 11, 48, 85 and so on.
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 37 + 11) % 251);
    SoundPlayerController broken;
    // The header holds zero bytes, so its length of 12 is given; without it the text would end
    // before WAVE.
    broken.setSource(QByteArray("RIFF\x48\x1F\0\0WAVE", 12) + garbage);
    waitFor([&] { return broken.playerState() == State::Stopped || !broken.errorText().isEmpty(); }, 5000);
    broken.play();
    EXPECT_TRUE(waitFor([&] { return !broken.errorText().isEmpty(); }));
    EXPECT_NE(broken.playerState(), State::Playing);
}

} // namespace

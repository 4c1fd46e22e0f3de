/*
 * Checks the sound player's controller in two parts. Pure functions turn position and duration in
 * milliseconds into a slider value and a time text, and a table covers their edges. The stall
 * tests run the controller on a fake audio player, made by a factory in the service locator, and
 * on a timer whose clock the test moves by hand. State changes arrive later than the call that
 * causes them, so the tests wait for a state before they move the clock or the fake.
 */
#include "core/LocalizationInitializer.h"
#include "core/ServiceLocator.h"
#include "platform/HardwareServiceFactory.h"
#include "screens/soundplayer/SoundPlayerController.h"
#include "support/FakeAudioPlayer.h"
#include "support/FakeDeviceInfoSource.h"
#include "support/ManualTimer.h"
#include "support/WaitFor.h"

#include <QPointer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using std::nullopt;

// Position and duration are in milliseconds, and either may be unknown. The slider is the played
// share, from 0 up to but not including 1.
struct TimesCase
{
    std::optional<qint64> position;
    std::optional<qint64> duration;
    double slider;
    const char *text;
};

TEST(SoundPlayerTimesTest, SliderAndTimeTextFollowPositionAndDuration)
{
    // Positions are cut to whole seconds: 61'999 ms shows as 0:01:01. Durations are cut too, but
    // not below one second: 840 ms shows as 0:00:01, while a position of 600 ms stays 0:00:00. The
    // slider is position / duration, so 1 / 4000 = 0.00025; it is 0 when either is unknown, and it
    // returns to 0 when the position reaches the duration.
    const TimesCase cases[] = {
        {nullopt, nullopt, 0, ""},
        {nullopt, 5000, 0, "0:00:05"},
        {1500, nullopt, 0, "0:00:01 / "},
        {0, 5000, 0, "0:00:00 / 0:00:05"},
        {1, 4000, 0.00025, "0:00:00 / 0:00:04"},
        {2500, 5000, 0.5, "0:00:02 / 0:00:05"},
        {5000, 5000, 0, "0:00:05 / 0:00:05"}, // the very end
        {61'999, 3'723'000, 61'999.0 / 3'723'000, "0:01:01 / 1:02:03"},
        // A length under a second is not shown as none.
        {0, 840, 0, "0:00:00 / 0:00:01"},
        {nullopt, 300, 0, "0:00:01"},
        {600, 840, 600.0 / 840, "0:00:00 / 0:00:01"},
    };
    for (const TimesCase &c : cases) {
        // An unknown value is printed as -1, which no row uses as a real one.
        EXPECT_DOUBLE_EQ(SoundPlayerController::sliderValueFor(c.position, c.duration), c.slider)
            << c.position.value_or(-1) << " of " << c.duration.value_or(-1);
        EXPECT_EQ(SoundPlayerController::timeTextFor(c.position, c.duration).toStdString(), c.text);
    }
}

TEST(SoundPlayerTimesTest, WithoutASourceNothingPlays)
{
    SoundPlayerController player;
    EXPECT_EQ(player.playerState(), SoundPlayerController::State::None);
    // An empty source counts as no source: play() after it leaves the state at None and offers
    // neither pause nor stop.
    player.setSource({});
    player.play();
    EXPECT_EQ(player.playerState(), SoundPlayerController::State::None);
    EXPECT_FALSE(player.canPause());
    EXPECT_FALSE(player.canStop());
}

// The controller on a fake player that moves only when told, its stall
// watch on a manual clock.
class SoundPlayerStall : public ::testing::Test
{
protected:
    using State = SoundPlayerController::State;

    void SetUp() override
    {
        ServiceLocator::reset();
        // The factory must be registered before a source is set, since the controller gets its
        // audio player through it. The lambda holds this and reads the fixture's fields when the
        // player is made, not here.
        ServiceLocator::registerSingleton<HardwareServiceFactory>(std::make_shared<HardwareServiceFactory>(
            std::make_shared<testsupport::FakeDeviceInfoSource>(), [this]() -> std::unique_ptr<AudioPlayer> {
                auto made = std::make_unique<testsupport::FakeAudioPlayer>();
                made->undecodable = undecodable;
                // Ownership goes to the caller; the fixture keeps a QPointer, which turns null if
                // the player is deleted.
                fake = made.get();
                return made;
            }));
        auto owned = std::make_unique<testsupport::ManualTimer>(clock);
        // The raw pointer is taken before the move. The timer then belongs to the controller, so
        // it must not be used after player.reset().
        timer = owned.get();
        player = std::make_unique<SoundPlayerController>(std::move(owned));
    }
    void TearDown() override
    {
        // The controller goes first, while the services it was built on are still registered.
        player.reset();
        ServiceLocator::reset();
    }
    // Loads a source and waits until the controller reports Stopped, its state when loaded and
    // ready. An ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void start(const QByteArray &bytes = "RIFF-tone")
    {
        player->setSource(bytes);
        ASSERT_TRUE(testsupport::waitFor([&] { return player->playerState() == State::Stopped; }, 2000));
    }
    void playing()
    {
        player->play();
        ASSERT_TRUE(testsupport::waitFor([&] { return player->playerState() == State::Playing; }, 2000));
    }
    // Read from the same string table as the controller's text, so the tests hold in any language.
    QString doesNotPlay() const { return LocalizationInitializer::instance().appStrings().invalidSoundFile(); }

    std::shared_ptr<testsupport::ManualClock> clock = std::make_shared<testsupport::ManualClock>();
    testsupport::ManualTimer *timer = nullptr;
    QPointer<testsupport::FakeAudioPlayer> fake;
    // Sources that the fake refuses. It is copied into the fake when that is made, so a test has
    // to fill it before calling setSource.
    QByteArrayList undecodable;
    std::unique_ptr<SoundPlayerController> player;
};

TEST_F(SoundPlayerStall, APlayThatStaysAtZeroStopsWithAnErrorAndATryAgainClearsIt)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(playing());
    EXPECT_EQ(player->errorText(), QString());
    // One millisecond short of the limit it still plays; the next millisecond reaches the limit
    // exactly and must stop it.
    timer->advance(SoundPlayerController::stallTimeout - std::chrono::milliseconds(1));
    EXPECT_EQ(player->playerState(), State::Playing);
    timer->advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(testsupport::waitFor([&] { return player->playerState() == State::Stopped; }, 2000));
    EXPECT_EQ(player->errorText(), doesNotPlay());
    // The underlying player has to be told to stop as well, not just the state that is shown.
    EXPECT_GE(fake->stops, 1);

    // Played again, it moves: no error.
    ASSERT_NO_FATAL_FAILURE(playing());
    EXPECT_EQ(player->errorText(), QString());
    // Position has now left zero, so a full timeout passing afterwards is no stall.
    fake->advance(200);
    timer->advance(SoundPlayerController::stallTimeout);
    EXPECT_EQ(player->playerState(), State::Playing);
    EXPECT_EQ(player->errorText(), QString());
}

TEST_F(SoundPlayerStall, APauseOrASeekBackIsNoStall)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(playing());
    fake->advance(1500);
    player->pause();
    ASSERT_TRUE(testsupport::waitFor([&] { return player->playerState() == State::Paused; }, 2000));
    // Twice the limit passes with the position standing still, which is right while paused. The
    // watch must not count this time.
    timer->advance(SoundPlayerController::stallTimeout * 2);
    EXPECT_EQ(player->errorText(), QString());

    // Resumed at 1.5 s and sought back to the start: it moves from there.
    ASSERT_NO_FATAL_FAILURE(playing());
    fake->advance(1000);
    timer->advance(SoundPlayerController::stallTimeout / 2);
    // After the seek the position reaches only 1 s, below the 1.5 s at which playing resumed. A
    // watch that compared it with that older mark would see no progress and stop a sound that is
    // moving; the seek has to set a new mark.
    player->seek(0);
    fake->advance(1000);
    timer->advance(SoundPlayerController::stallTimeout);
    EXPECT_EQ(player->playerState(), State::Playing);
    EXPECT_EQ(player->errorText(), QString());
}

TEST_F(SoundPlayerStall, ASourceThePlayerCannotTakeShowsTheErrorAtOnce)
{
    // Set before setSource, so the fake made for this source already knows to refuse it.
    undecodable = {"RIFF-garbage"};
    player->setSource(undecodable.front());
    EXPECT_TRUE(testsupport::waitFor([&] { return player->errorText() == doesNotPlay(); }, 2000));
    // The state stays None, not Stopped: there is nothing that could be played. The manual clock
    // is not moved, so the error does not come from the stall watch.
    EXPECT_EQ(player->playerState(), State::None);
}

} // namespace

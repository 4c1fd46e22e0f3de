#include "screens/soundplayer/SoundPlayerController.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using std::nullopt;

struct TimesCase
{
    std::optional<qint64> position;
    std::optional<qint64> duration;
    double slider;
    const char *text;
};

TEST(SoundPlayerTimesTest, SliderAndTimeTextFollowPositionAndDuration)
{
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
        EXPECT_DOUBLE_EQ(SoundPlayerController::sliderValueFor(c.position, c.duration), c.slider)
            << c.position.value_or(-1) << " of " << c.duration.value_or(-1);
        EXPECT_EQ(SoundPlayerController::timeTextFor(c.position, c.duration).toStdString(), c.text);
    }
}

TEST(SoundPlayerTimesTest, WithoutASourceNothingPlays)
{
    SoundPlayerController player;
    EXPECT_EQ(player.playerState(), SoundPlayerController::State::None);
    player.setSource({});
    player.play();
    EXPECT_EQ(player.playerState(), SoundPlayerController::State::None);
    EXPECT_FALSE(player.canPause());
    EXPECT_FALSE(player.canStop());
}

} // namespace

/*
 * Checks how colours are read from and written to hex text, and the arithmetic that lightens,
 * darkens, blends and measures them. The hex cases need a logger, because a refused text must
 * leave a warning as well as return nothing; their fixture puts a recording one in the global
 * service locator. The ColorUtils tests work on values alone, mostly through HSL lightness and the
 * WCAG contrast ratio.
 */
#include "app/logging/LogMgr.h"
#include "core/ColorHelper.h"
#include "core/ColorUtils.h"
#include "core/ServiceLocator.h"
#include "support/QtPrinters.h"
#include "support/RecordingLogger.h"

#include <gtest/gtest.h>

struct HexCase {
    const char *text;
    std::optional<QRgb> argb; // none: not a colour
    friend void PrintTo(const HexCase &c, std::ostream *os) { *os << '"' << c.text << '"'; }
};

// The locator is shared by the whole process, so it is emptied on both sides of each case: before,
// to drop what another test registered, and after, so the recorder doesn't leak into the next one.
class ColorFromHex : public ::testing::TestWithParam<HexCase>
{
protected:
    void SetUp() override
    {
        ServiceLocator::reset();
        logger = std::make_shared<testsupport::RecordingLogger>();
        ServiceLocator::registerSingleton<Logger>(logger);
    }
    void TearDown() override { ServiceLocator::reset(); }

    // Kept as its concrete type so the test can read the records; the locator knows it only as a
    // Logger.
    std::shared_ptr<testsupport::RecordingLogger> logger;
};

TEST_P(ColorFromHex, readsOrRefuses)
{
    const auto &c = GetParam();
    const auto colour = ColorHelper::fromHex(QString::fromLatin1(c.text));
    if (!c.argb) {
        EXPECT_FALSE(colour.has_value());
        // Must stop the case on a mismatch, since the next lines index the first record.
        ASSERT_EQ(logger->records.size(), 1);
        EXPECT_EQ(logger->records[0].level, AppLogLevel::warning);
        // The warning carries the text exactly as it was given, before a leading # is removed.
        EXPECT_EQ(logger->records[0].messageArgs, QStringList{QString::fromLatin1(c.text)});
        return;
    }
    ASSERT_TRUE(colour.has_value());
    EXPECT_EQ(colour->rgba(), *c.argb);
    EXPECT_TRUE(logger->records.isEmpty());
    // What toHex writes reads back as the same colour.
    EXPECT_EQ(ColorHelper::fromHex(ColorHelper::toHex(*colour)), colour);
}

// Six digits get ff in front, so "ff0000" reads as 0xFFFF0000; eight are taken as alpha, red,
// green, blue. "#fff" becomes 0x00000FFF, which has alpha 0 and isn't white. Among the refused,
// "1ff000000" has nine digits and exceeds 32 bits, "-12345" and " ff0000" hold characters that
// aren't digits, and "##ff0000" shows that only one # is taken off.
INSTANTIATE_TEST_SUITE_P(Cases, ColorFromHex,
                         ::testing::Values(HexCase{"#ff0000", 0xFFFF0000}, HexCase{"ff0000", 0xFFFF0000},
                                           HexCase{"#9C27b0", 0xFF9C27B0}, HexCase{"80ff0000", 0x80FF0000},
                                           HexCase{"#00FFFFFF", 0x00FFFFFF}, HexCase{"FFF44336", 0xFFF44336},
                                           // No "ff" for other lengths: the digits as they stand.
                                           HexCase{"#fff", 0x00000FFF}, HexCase{"", std::nullopt},
                                           HexCase{"#", std::nullopt}, HexCase{"red", std::nullopt},
                                           HexCase{"#12345g", std::nullopt}, HexCase{"0x123456", std::nullopt},
                                           HexCase{"-12345", std::nullopt}, HexCase{"1ff000000", std::nullopt},
                                           HexCase{"##ff0000", std::nullopt}, HexCase{" ff0000", std::nullopt}));

TEST(ColorHelper, toHexWritesEightLowerCaseDigits)
{
    EXPECT_EQ(ColorHelper::toHex(QColor::fromRgba(0xFFFF0000)), QStringLiteral("ffff0000"));
    // Each channel here is below 0x10, so a missing leading zero would shorten the text.
    EXPECT_EQ(ColorHelper::toHex(QColor::fromRgba(0x0A0B0C0D)), QStringLiteral("0a0b0c0d"));
    // Halves round away from zero: 0.5 of 255 is 127.5, written 80.
    EXPECT_EQ(ColorHelper::toHex(QColor::fromRgbF(0.5f, 0.f, 1.f, 0.5f)), QStringLiteral("808000ff"));
}

TEST(ColorHelper, notificationColours)
{
    EXPECT_EQ(ColorHelper::notificationEnded.rgba(), 0xFF388E3Cu);
    EXPECT_EQ(ColorHelper::notificationAccepted.rgba(), 0xFF66BB6Au);
    EXPECT_EQ(ColorHelper::notificationStateChange.rgba(), 0xFFFF9800u);
    EXPECT_EQ(ColorHelper::notificationEndedError.rgba(), 0xFFF44336u);
}

static float lightness(const QColor &c)
{
    return c.toHsl().lightnessF();
}

// Amounts are added to HSL lightness, which runs from 0 to 1. Grey 128 starts at about 0.502 and
// goes to 0.702 or 0.302; the tolerance of 0.002 leaves room for half an 8-bit step, about
// 0.00196. Pure red starts at 0.5, and at 0.7 with full saturation its channels are 1, 0.4 and
// 0.4, hence 255, 102, 102.
TEST(ColorUtils, lightnessChangesAreClamped)
{
    const QColor grey = QColor::fromRgb(128, 128, 128);
    EXPECT_NEAR(lightness(ColorUtils::lighten(grey, 0.2)), lightness(grey) + 0.2f, 0.002f);
    EXPECT_NEAR(lightness(ColorUtils::darken(grey, 0.2)), lightness(grey) - 0.2f, 0.002f);
    // 0.9 + 0.2 passes 1 and is held there, which gives white whatever the hue.
    EXPECT_EQ(ColorUtils::lighten(QColor::fromHslF(0.6f, 0.5f, 0.9f), 0.2).rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(ColorUtils::lighten(Qt::white, 0.1).rgba(), 0xFFFFFFFFu);
    EXPECT_EQ(ColorUtils::darken(Qt::black, 0.1).rgba(), 0xFF000000u);
    EXPECT_EQ(ColorUtils::darken(Qt::white, 1.0).rgba(), 0xFF000000u);
    EXPECT_EQ(ColorUtils::lighten(Qt::black, 1.0).rgba(), 0xFFFFFFFFu);
    // Hue and saturation stay: pure red at lightness 0.7.
    EXPECT_EQ(ColorUtils::lighten(QColor(255, 0, 0), 0.2).rgb(), qRgb(255, 102, 102));
    // Alpha stays.
    EXPECT_EQ(ColorUtils::darken(QColor(255, 0, 0, 64), 0.1).alpha(), 64);
}

// With true, adding contrast lightens and removing it darkens; false swaps the two. The default
// step is checked as 0.2 for removal, while for adding only the direction is.
TEST(ColorUtils, contrastFollowsTheTheme)
{
    const QColor grey = QColor::fromRgb(128, 128, 128);
    EXPECT_GT(lightness(ColorUtils::addContrast(grey, true)), lightness(grey));
    EXPECT_LT(lightness(ColorUtils::addContrast(grey, false)), lightness(grey));
    EXPECT_NEAR(lightness(ColorUtils::removeContrast(grey, true)), lightness(grey) - 0.2f, 0.002f);
    EXPECT_NEAR(lightness(ColorUtils::removeContrast(grey, false)), lightness(grey) + 0.2f, 0.002f);
}

TEST(ColorUtils, contrastIsTheWcagRatio)
{
    // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance: 1.05 / 0.05 = 21 for
    // black and white, and 1 for equal colours.
    EXPECT_NEAR(ColorUtils::contrast(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ColorUtils::contrast(Qt::white, Qt::white), 1.0, 1e-9);
    // Either order; #767676 is the lightest grey that reads on white at 4.5.
    EXPECT_NEAR(ColorUtils::contrast(Qt::white, QColor(0x76, 0x76, 0x76)), 4.54, 0.01);
    EXPECT_NEAR(ColorUtils::contrast(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    // White at alpha 128 over black gives 128 per channel. The separate opacity of 0.5 gives
    // 127.5, which rounds to the same.
    EXPECT_EQ(ColorUtils::over(QColor(255, 255, 255, 128), Qt::black).rgb(), qRgb(128, 128, 128));
    EXPECT_EQ(ColorUtils::over(Qt::white, Qt::black, 0.5).rgb(), qRgb(128, 128, 128));
}

// The server's tile colours on the dark theme's tile, a light one on the
// light theme's, and through the strip's opacity.
TEST(ColorUtils, readableOnKeepsAReadableColourAndMovesTheOthersLightnessOnly)
{
    const QColor darkTile(0x33, 0x35, 0x3A), lightTile(0xE2, 0xE2, 0xE9), darkPage(0x19, 0x1C, 0x20);
    const struct {
        QColor color, background;
        double opacity;
        QColor behind;
    } cases[] = {
        {QColor(0x79, 0x55, 0x48), darkTile, 1, Qt::black},     // brown: Temp
        {QColor(0x7B, 0x1F, 0xA2), darkTile, 1, Qt::black},     // purple: BG
        {QColor(0x00, 0x79, 0x6B), darkTile, 188 / 255.0, darkPage}, // teal: NIBP, in the strip
        {QColor(0xFF, 0xEB, 0x3B), lightTile, 1, Qt::black},    // yellow on light
        {QColor(0x55, 0x55, 0x55), QColor(0x55, 0x55, 0x55), 1, Qt::black}, // its own colour
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.color.name().toStdString());
        const QColor shown = ColorUtils::readableOn(c.color, c.background, 4.5, c.opacity, c.behind);
        // With an opacity below 1, the colour and its background are both blended onto what lies
        // behind before they are compared, because that is what reaches the eye.
        auto seen = [&](const QColor &x) { return c.opacity < 1 ? ColorUtils::over(x, c.behind, c.opacity) : x; };
        EXPECT_GE(ColorUtils::contrast(seen(shown), seen(c.background)), 4.5);
        // Greys have no hue to keep, and a colour driven all the way to white or black has lost
        // its own, so these are left out.
        if (c.color.toHsl().hslSaturation() > 0 && shown != Qt::white && shown != Qt::black)
            EXPECT_NEAR(shown.toHsl().hslHueF(), c.color.toHsl().hslHueF(), 0.01);
    }
    // Contrast is already sufficient here, so the very same colour must come back, not one that is
    // merely close.
    const QColor readable(0xE2, 0xE2, 0xE9);
    EXPECT_EQ(ColorUtils::readableOn(readable, darkTile), readable);
}

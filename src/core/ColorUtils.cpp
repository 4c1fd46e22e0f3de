/*
 * Adjusts colours for themes and measures how well they can be read. The lighten, darken and
 * contrast-shift methods all go through one HSL helper. The measuring side turns sRGB channels
 * into relative luminance and luminance into a ratio, and readableOn joins both sides by shifting
 * lightness until the measured ratio suffices.
 */
#include "core/ColorUtils.h"

#include <algorithm>
#include <cmath>

static QColor withLightness(const QColor &color, double delta)
{
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    color.toHsl().getHslF(&hue, &saturation, &lightness, &alpha);
    // fromHslF rejects a lightness outside 0..1 and returns an invalid colour, hence the clamp:
    // 0.95 + 0.1 becomes 1.
    const double changed = std::clamp(double(lightness) + delta, 0.0, 1.0);
    return QColor::fromHslF(hue, saturation, float(changed), alpha).toRgb();
}

QColor ColorUtils::lighten(const QColor &color, double amount)
{
    return withLightness(color, amount);
}

QColor ColorUtils::darken(const QColor &color, double amount)
{
    return withLightness(color, -amount);
}

QColor ColorUtils::addContrast(const QColor &color, bool darkTheme)
{
    return darkTheme ? lighten(color, 0.1) : darken(color, 0.1);
}

QColor ColorUtils::removeContrast(const QColor &color, bool darkTheme)
{
    return darkTheme ? darken(color, 0.2) : lighten(color, 0.2);
}

static double channel(float value)
{
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

static double luminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

double ColorUtils::contrast(const QColor &a, const QColor &b)
{
    const double first = luminance(a), second = luminance(b);
    // Larger over smaller makes the order of the arguments irrelevant and keeps the ratio at 1 or
    // above; the 0.05 also avoids a division by zero on black.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor ColorUtils::over(const QColor &top, const QColor &below, double opacity)
{
    const QColor t = top.toRgb(), b = below.toRgb();
    // Alpha 0.5 at opacity 0.5 gives 0.25: a quarter of the top colour and three quarters of the
    // one below. The result is opaque.
    const double a = std::clamp(double(t.alphaF()) * opacity, 0.0, 1.0);
    auto mix = [a](float upper, float lower) { return float(a * upper + (1 - a) * lower); };
    return QColor::fromRgbF(mix(t.redF(), b.redF()), mix(t.greenF(), b.greenF()), mix(t.blueF(), b.blueF()));
}

QColor ColorUtils::readableOn(const QColor &color, const QColor &background, double minimum, double opacity,
                              const QColor &behind)
{
    auto seen = [&](const QColor &c) { return opacity < 1 ? over(c, behind, opacity) : c; };
    const QColor seenBackground = seen(background);
    auto ratio = [&](const QColor &c) { return contrast(seen(c), seenBackground); };
    if (ratio(color) >= minimum)
        return color;
    // Away from the background first: lighter on a dark one, darker on a light one.
    const double step = luminance(seenBackground) < 0.18 ? 0.01 : -0.01;
    // Each try starts from the original colour, so rounding does not add up, and 100 steps of 0.01
    // span the whole lightness range. The opposite direction is tried only after the first has
    // failed throughout.
    for (const double direction : {step, -step}) {
        for (int i = 1; i <= 100; ++i) {
            const QColor moved = withLightness(color, direction * i);
            if (ratio(moved) >= minimum)
                return moved;
        }
    }
    const QColor white = QColor::fromRgbF(1, 1, 1, color.alphaF()), black = QColor::fromRgbF(0, 0, 0, color.alphaF());
    return ratio(white) >= ratio(black) ? white : black;
}

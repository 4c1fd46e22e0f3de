#include "core/ColorUtils.h"

#include <algorithm>

static QColor withLightness(const QColor &color, double delta)
{
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    color.toHsl().getHslF(&hue, &saturation, &lightness, &alpha);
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

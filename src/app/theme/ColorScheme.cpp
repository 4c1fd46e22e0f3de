/*
 * Builds the three fixed colour lists and carries out a change of scheme. A list is filled by
 * position, with no role names beside the values: the first colour is for the first entry of
 * ColorScheme::Role, and so on, so all three must keep that order. The lists are built on each
 * call and returned by value. An object holds its own copy, which set() replaces as a whole, with
 * one signal for all the roles.
 */
#include "app/theme/ColorScheme.h"

#include <algorithm>

namespace {

// This QColor constructor ignores the top byte, where QRgb has its alpha, and makes the colour
// solid. The six digits are therefore enough, although their alpha byte is zero.
const QColor warningColor(QRgb(0xFF9800));
// The same orange, dark enough to read on a light surface.
const QColor warningOnLight(QRgb(0x8F5600));

// Red with more contrast against the background: darker on light, lighter on
// dark.
QColor notFoundRed(bool dark)
{
    const QColor red(QRgb(0xF44336));
    // The red's lightness is about 0.58, halfway between its largest part 244 and its smallest 54,
    // over 255. It becomes about 0.68 on dark and 0.48 on light; the clamp matters only if the
    // base colour is changed to one near black or white.
    const double lightness = std::clamp(double(red.lightnessF()) + (dark ? 0.1 : -0.1), 0.0, 1.0);
    // Hue, saturation and alpha are carried over, so the two results differ from the base in
    // lightness alone.
    return QColor::fromHslF(red.hslHueF(), red.hslSaturationF(), float(lightness), red.alphaF());
}

} // namespace

// In the order of ColorScheme::Role.
ColorScheme::Colors ColorScheme::lightColors()
{
    // Too many values do not compile, but too few do: std::array fills the end with default
    // colours, which are invalid. A value left out in the middle also moves each later colour to
    // the role before it, so count the entries after a change.
    return {
        QColor(QRgb(0x415F91)),
        QColor(QRgb(0xFFFFFF)),
        QColor(QRgb(0xD6E3FF)),
        QColor(QRgb(0x001B3E)),
        QColor(QRgb(0xD6E3FF)),
        QColor(QRgb(0xAAC7FF)),
        QColor(QRgb(0x001B3E)),
        QColor(QRgb(0x284777)),
        QColor(QRgb(0x565F71)),
        QColor(QRgb(0xFFFFFF)),
        QColor(QRgb(0xDAE2F9)),
        QColor(QRgb(0x131C2B)),
        QColor(QRgb(0xDAE2F9)),
        QColor(QRgb(0xBEC6DC)),
        QColor(QRgb(0x131C2B)),
        QColor(QRgb(0x3E4759)),
        QColor(QRgb(0x256489)),
        QColor(QRgb(0xFFFFFF)),
        QColor(QRgb(0xC9E6FF)),
        QColor(QRgb(0x001E2F)),
        QColor(QRgb(0xC9E6FF)),
        QColor(QRgb(0x94CDF7)),
        QColor(QRgb(0x001E2F)),
        QColor(QRgb(0x004C6E)),
        QColor(QRgb(0xBA1A1A)),
        QColor(QRgb(0xFFFFFF)),
        QColor(QRgb(0xFFDAD6)),
        QColor(QRgb(0x410002)),
        QColor(QRgb(0xF9F9FF)),
        QColor(QRgb(0x191C20)),
        QColor(QRgb(0xD9D9E0)),
        QColor(QRgb(0xF9F9FF)),
        QColor(QRgb(0xFFFFFF)),
        QColor(QRgb(0xF3F3FA)),
        QColor(QRgb(0xEDEDF4)),
        QColor(QRgb(0xE7E8EE)),
        QColor(QRgb(0xE2E2E9)),
        QColor(QRgb(0x44474E)),
        QColor(QRgb(0x74777F)),
        QColor(QRgb(0xC4C6D0)),
        QColor(QRgb(0x000000)),
        QColor(QRgb(0x000000)),
        QColor(QRgb(0x2E3036)),
        QColor(QRgb(0xAAC7FF)),
        QColor(QRgb(0x415F91)),
        // The warning sign, the hint and the field's edge and icon are read
        // on the lightest surfaces: darker than their dark-theme values.
        warningOnLight,
        QColor(QRgb(0x5F6368)),
        QColor(QRgb(0x5C5F66)),
        notFoundRed(false),
        QColor(QRgb(0xFFAB91)),
        QColor(QRgb(0xB39DDB)),
        QColor(QRgb(0xB2DFDB)),
        QColor(QRgb(0x9FD895)),
    };
}

// The fixed roles (primaryFixed to onPrimaryFixedVariant and their secondary and tertiary
// counterparts) have the same values here as in lightColors(); a change to one belongs in both.
ColorScheme::Colors ColorScheme::darkColors()
{
    // The tints for enterprise, facility and unit near the end use fromRgba(), which keeps the top
    // byte as alpha: 0x6C is 108 of 255, about 42 percent, so the background shows through.
    // QColor(QRgb) would drop that byte and paint them solid, as it does the room's tint.
    return {
        QColor(QRgb(0xAAC7FF)),
        QColor(QRgb(0x0A305F)),
        QColor(QRgb(0x284777)),
        QColor(QRgb(0xD6E3FF)),
        QColor(QRgb(0xD6E3FF)),
        QColor(QRgb(0xAAC7FF)),
        QColor(QRgb(0x001B3E)),
        QColor(QRgb(0x284777)),
        QColor(QRgb(0xBEC6DC)),
        QColor(QRgb(0x283141)),
        QColor(QRgb(0x3E4759)),
        QColor(QRgb(0xDAE2F9)),
        QColor(QRgb(0xDAE2F9)),
        QColor(QRgb(0xBEC6DC)),
        QColor(QRgb(0x131C2B)),
        QColor(QRgb(0x3E4759)),
        QColor(QRgb(0x94CDF7)),
        QColor(QRgb(0x00344D)),
        QColor(QRgb(0x004C6E)),
        QColor(QRgb(0xC9E6FF)),
        QColor(QRgb(0xC9E6FF)),
        QColor(QRgb(0x94CDF7)),
        QColor(QRgb(0x001E2F)),
        QColor(QRgb(0x004C6E)),
        QColor(QRgb(0xFFB4AB)),
        QColor(QRgb(0x690005)),
        QColor(QRgb(0x93000A)),
        QColor(QRgb(0xFFDAD6)),
        QColor(QRgb(0x111318)),
        QColor(QRgb(0xE2E2E9)),
        QColor(QRgb(0x111318)),
        QColor(QRgb(0x37393E)),
        QColor(QRgb(0x0C0E13)),
        QColor(QRgb(0x191C20)),
        QColor(QRgb(0x1D2024)),
        QColor(QRgb(0x282A2F)),
        QColor(QRgb(0x33353A)),
        QColor(QRgb(0xC4C6D0)),
        QColor(QRgb(0x8E9099)),
        QColor(QRgb(0x44474E)),
        QColor(QRgb(0x000000)),
        QColor(QRgb(0x000000)),
        QColor(QRgb(0xE2E2E9)),
        QColor(QRgb(0x415F91)),
        QColor(QRgb(0xAAC7FF)),
        warningColor,
        QColor(QRgb(0xBDBDBD)),
        QColor(QRgb(0xA3A5AE)),
        notFoundRed(true),
        QColor::fromRgba(0x6CFF5722),
        QColor::fromRgba(0x7C673AB7),
        QColor::fromRgba(0x64009688),
        QColor(QRgb(0x245023)),
    };
}

ColorScheme::Colors ColorScheme::loginColors()
{
    // The error roles, the shadow, the scrim, the hint and the location tints repeat the values of
    // lightColors() as literals of their own, so a change there does not reach this list. The
    // warning and the not-found red come from the shared constant and function.
    return {
        QColor(QRgb(0x27638A)),
        QColor(QRgb(0xFFFFFF)),
        QColor(QRgb(0xCAE6FF)),
        QColor(QRgb(0x001E30)),
        QColor(QRgb(0xCAE6FF)),
        QColor(QRgb(0x96CDF8)),
        QColor(QRgb(0x001E30)),
        QColor(QRgb(0x004B70)),
        QColor(QRgb(0x50606E)),
        QColor(QRgb(0xFFFFFF)),
        QColor(QRgb(0xD3E5F5)),
        QColor(QRgb(0x0C1D29)),
        QColor(QRgb(0xD3E5F5)),
        QColor(QRgb(0xB7C9D9)),
        QColor(QRgb(0x0C1D29)),
        QColor(QRgb(0x384956)),
        QColor(QRgb(0x65587B)),
        QColor(QRgb(0xFFFFFF)),
        QColor(QRgb(0xEBDDFF)),
        QColor(QRgb(0x201634)),
        QColor(QRgb(0xEBDDFF)),
        QColor(QRgb(0xCFC0E8)),
        QColor(QRgb(0x201634)),
        QColor(QRgb(0x4D4162)),
        QColor(QRgb(0xBA1A1A)),
        QColor(QRgb(0xFFFFFF)),
        QColor(QRgb(0xFFDAD6)),
        QColor(QRgb(0x410002)),
        QColor(QRgb(0xF7F9FF)),
        QColor(QRgb(0x181C20)),
        QColor(QRgb(0xD7DADF)),
        QColor(QRgb(0xF7F9FF)),
        QColor(QRgb(0xFFFFFF)),
        QColor(QRgb(0xF1F4F9)),
        QColor(QRgb(0xEBEEF3)),
        QColor(QRgb(0xE5E8ED)),
        QColor(QRgb(0xE0E3E8)),
        QColor(QRgb(0x41474D)),
        QColor(QRgb(0x72787E)),
        QColor(QRgb(0xC1C7CE)),
        QColor(QRgb(0x000000)),
        QColor(QRgb(0x000000)),
        QColor(QRgb(0x2D3135)),
        QColor(QRgb(0x96CDF8)),
        QColor(QRgb(0x27638A)),
        warningOnLight,
        // The fields are white over the background image.
        QColor(QRgb(0x5F6368)),
        QColor(QRgb(0x37474F)),
        notFoundRed(false),
        QColor(QRgb(0xFFAB91)),
        QColor(QRgb(0xB39DDB)),
        QColor(QRgb(0xB2DFDB)),
        QColor(QRgb(0x9FD895)),
    };
}

// Takes a copy of the list and emits nothing, since nobody can be connected yet.
ColorScheme::ColorScheme(const Colors &colors, bool isDark, QObject *parent)
    : QObject(parent), _colors(colors), _isDark(isDark)
{
}

void ColorScheme::set(const Colors &colors, bool isDark)
{
    // Setting what is already there stays silent, so QML does not evaluate its colour bindings
    // again for nothing. The flag is compared too, as it may change while the colours stay equal.
    if (colors == _colors && isDark == _isDark)
        return;
    _colors = colors;
    _isDark = isDark;
    // Sent after both fields are set, so a slot that reads the flag and the colours gets the new
    // scheme and not a mixture.
    emit changed();
}

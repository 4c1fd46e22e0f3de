/*
 * Supplies a light and a dark palette and the scheme object that carries the current one. A
 * palette is a positional list of 45 colours with no names attached, so an entry added, removed or
 * moved in one list must be matched in the other and in the roles. A scheme starts from the
 * palette and dark flag given to the constructor; set() later swaps both together and emits
 * changed() only when something differs.
 */
#include "app/ColorScheme.h"

// In the order of ColorScheme::Role.
ColorScheme::Colors ColorScheme::lightColors()
{
    // The values carry no alpha byte, yet the colours are opaque: this QColor constructor ignores
    // the alpha part of a QRgb.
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
    };
}

ColorScheme::Colors ColorScheme::darkColors()
{
    // The last entry repeats the first, here 0xAAC7FF, as 0x415F91 does in the light list, and the
    // entry before it is the other list's first. Changing the first colour of either list means
    // revisiting these.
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
    };
}

ColorScheme::ColorScheme(const Colors &colors, bool isDark, QObject *parent)
    : QObject(parent), _colors(colors), _isDark(isDark)
{
}

void ColorScheme::set(const Colors &colors, bool isDark)
{
    // The flag counts as well as the colours: equal palettes with a different isDark still notify.
    if (colors == _colors && isDark == _isDark)
        return;
    _colors = colors;
    _isDark = isDark;
    // Emitted last, because directly connected slots run inside this call and must find the new
    // colours and flag together.
    emit changed();
}

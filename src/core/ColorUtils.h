#pragma once

#include <QColor>

// Lightness changes in HSL, alpha kept.
class ColorUtils
{
public:
    // Lightness plus / minus `amount`, clamped to 0..1.
    static QColor lighten(const QColor &color, double amount);
    static QColor darken(const QColor &color, double amount);
    // Stands out more from the background: lighter by 0.1 on a dark theme, else darker.
    static QColor addContrast(const QColor &color, bool darkTheme);
    // Softer against the background: darker by 0.2 on a dark theme, else lighter.
    static QColor removeContrast(const QColor &color, bool darkTheme);

    // The contrast ratio of two colours as WCAG 2 measures it, 1 to 21; alpha is ignored.
    static double contrast(const QColor &a, const QColor &b);
    // `top` drawn at its alpha times `opacity` over the opaque `below`.
    static QColor over(const QColor &top, const QColor &below, double opacity = 1.0);
    // The colour for a text or mark on `background`: the colour itself when it has at least
    // `minimum` contrast, else the same hue at the nearest lightness that has it (white or
    // black when none does). With an opacity below 1 both are measured as drawn at that
    // opacity over `behind`.
    static QColor readableOn(const QColor &color, const QColor &background, double minimum = 4.5,
                             double opacity = 1.0, const QColor &behind = Qt::black);
};

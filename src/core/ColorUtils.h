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
};

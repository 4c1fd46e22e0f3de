#pragma once

#include <QColor>
#include <QString>
#include <optional>

// Colours of notification categories and states, and the hex text in which the server
// keeps custom category colours. "None" means no colour of our own: the caller's default.
class ColorHelper
{
public:
    static inline const QColor notificationEnded = QColor::fromRgba(0xFF388E3C);       // green 700
    static inline const QColor notificationAccepted = QColor::fromRgba(0xFF66BB6A);    // green 400
    static inline const QColor notificationStateChange = QColor::fromRgba(0xFFFF9800); // orange
    static inline const QColor notificationEndedError = QColor::fromRgba(0xFFF44336);  // red

    // The colour of a built-in category; none for the others and for unknown ids.
    static std::optional<QColor> getColorFromCategory(const QString &categoryId);

    // "#rrggbb" or "rrggbb" (opaque), "#aarrggbb" or "aarrggbb"; either letter case. Text
    // that is not such a colour gives none and logs a warning.
    static std::optional<QColor> fromHex(const QString &text);
    // Eight lower-case hex digits, alpha first, no "#": the form sent to the server.
    static QString toHex(const QColor &color);
};

/*
 * Picks a display colour for a category and converts colours to and from hex text. Category ids
 * are resolved by CategoryHelper, so both classes agree on which ids are known. Hex text puts
 * alpha first, as in "ff2196f3", and what toHex writes can be read back by fromHex.
 */
#include "core/ColorHelper.h"

#include "core/CategoryHelper.h"
#include "core/Logger.h"

std::optional<QColor> ColorHelper::getColorFromCategory(const QString &categoryId)
{
    // Primary shades (500) of the Material palette.
    constexpr QRgb red = 0xFFF44336, yellow = 0xFFFFEB3B, lightBlue = 0xFF03A9F4, purple = 0xFF9C27B0,
                   blue = 0xFF2196F3, orange = 0xFFFF9800, pink = 0xFFE91E63, brown = 0xFF795548,
                   grey = 0xFF9E9E9E, black = 0xFF000000, green = 0xFF4CAF50;
    switch (CategoryHelper::getCategoryType(categoryId)) {
    case NotificationCategoryType::redalarms:
    case NotificationCategoryType::undelivered:
    case NotificationCategoryType::xtachyalarms:
    case NotificationCategoryType::codered: return QColor::fromRgba(red);
    case NotificationCategoryType::yellowalarms:
    case NotificationCategoryType::codeyellow: return QColor::fromRgba(yellow);
    case NotificationCategoryType::inopalarms: return QColor::fromRgba(lightBlue);
    case NotificationCategoryType::nursecall:
    case NotificationCategoryType::codealerts: return QColor::fromRgba(purple);
    case NotificationCategoryType::codeblue: return QColor::fromRgba(blue);
    case NotificationCategoryType::codeorange: return QColor::fromRgba(orange);
    case NotificationCategoryType::codepink: return QColor::fromRgba(pink);
    case NotificationCategoryType::codebrown: return QColor::fromRgba(brown);
    case NotificationCategoryType::codesilver: return QColor::fromRgba(grey);
    case NotificationCategoryType::codeblack: return QColor::fromRgba(black);
    case NotificationCategoryType::codegreen: return QColor::fromRgba(green);
    // Covers unknown ids as well as built-in categories with no colour of their own, such as
    // labreport. A new enum member also lands here without a compiler warning from this switch, so
    // callers must handle an empty result.
    default: return std::nullopt;
    }
}

std::optional<QColor> ColorHelper::fromHex(const QString &text)
{
    // Opaque alpha for six digits (seven with the "#"), then the text without its first "#".
    QString digits = text.size() == 6 || text.size() == 7 ? QStringLiteral("ff") : QString();
    QString rest = text;
    const qsizetype hash = rest.indexOf(u'#');
    // Only one "#" is dropped, so a second one stays in the text and fails the digit check.
    if (hash >= 0)
        rest.remove(hash, 1);
    digits += rest;

    // Eight hex digits fill the 32 bits of a QRgb, so the conversion below cannot overflow. Seven
    // characters without a "#" become nine with the added alpha and are rejected.
    bool ok = !digits.isEmpty() && digits.size() <= 8;
    for (const QChar c : digits)
        ok = ok && ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'));
    if (!ok) {
        Logger::instance().log(QStringLiteral("ColorHelper >> Not a hex colour: {text}"), {text}, AppLogLevel::warning);
        return std::nullopt;
    }
    // fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb would ignore:
    // "#2196F3" becomes ff2196F3, an opaque blue.
    return QColor::fromRgba(QRgb(digits.toUInt(nullptr, 16)));
}

QString ColorHelper::toHex(const QColor &color)
{
    // Colours held in another model, such as HSV, are converted first so that the components read
    // below are RGB.
    const QColor rgb = color.toRgb();
    // Each component scaled to 0..255, halves rounded away from zero.
    const auto byte = [](float component) { return int(std::lround(double(component) * 255.0)); };
    // Each byte is zero-padded to two lowercase digits, which keeps the result at eight
    // characters: a component of 0.5 gives 127.5, then 128, then "80".
    return QStringLiteral("%1%2%3%4")
        .arg(byte(rgb.alphaF()), 2, 16, QLatin1Char('0'))
        .arg(byte(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(byte(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(byte(rgb.blueF()), 2, 16, QLatin1Char('0'));
}

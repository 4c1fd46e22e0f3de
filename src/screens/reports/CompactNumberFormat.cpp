#include "screens/reports/CompactNumberFormat.h"

#include <cmath>
#include <cstdlib>
#include <span>

namespace {

struct Unit
{
    double size;
    const char *suffix;
};

// CLDR's short forms of the two languages. Spanish counts a thousand
// millions in millions ("1500 M") up to ten thousand millions ("10 mil M").
constexpr Unit english[] = {{1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "K"}};
constexpr Unit spanish[] = {{1e12, " B"}, {1e10, " mil M"}, {1e6, " M"}, {1e3, " mil"}};

// One significant decimal below 10 of the unit (1.2K), none above (12K, 123K).
QString scaled(double value, const QLocale &locale)
{
    const double rounded = value < 10 ? std::floor(value * 10) / 10 : std::floor(value);
    return locale.toString(rounded, 'f', rounded == std::floor(rounded) ? 0 : 1);
}

} // namespace

QString CompactNumberFormat::format(qint64 value, const QLocale &locale)
{
    const bool isSpanish = locale.language() == QLocale::Spanish;
    const double magnitude = std::abs(double(value));
    const QString sign = value < 0 ? locale.negativeSign() : QString();
    for (const Unit &unit : isSpanish ? std::span<const Unit>(spanish) : std::span<const Unit>(english)) {
        if (magnitude >= unit.size)
            return sign + scaled(magnitude / unit.size, locale) + QString::fromUtf8(unit.suffix);
    }
    return sign + QString::number(qint64(magnitude));
}

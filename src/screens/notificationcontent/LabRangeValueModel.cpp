/*
 * Converts a lab value from its wire record, places its marker on the bar and formats numbers for
 * display.
 */
#include "screens/notificationcontent/LabRangeValueModel.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

LabRangeValueModel LabRangeValueModel::from(const LabResultRangeValueDto &dto)
{
    return {.name = QString::fromStdString(dto.name),
            .value = dto.value,
            .lowerLimit = dto.lowerLimit,
            .upperLimit = dto.upperLimit,
            .unit = QString::fromStdString(dto.unit)};
}

double LabRangeValueModel::markerPosition() const
{
    const double width = upperLimit - lowerLimit;
    double d;
    if (width == 0 || !std::isfinite(width)) {
        if (value < lowerLimit)
            d = 0;
        else if (value > upperLimit)
            d = barWidth;
        else
            d = barWidth / 2;
    } else {
        // Maps the normal range onto 60 to 240 of the bar's 300: for limits 4 and 10, a 7 gives 3
        // * 180 / 6 + 60 = 150, the middle, and a 13 gives 330, which the clamp below cuts to 300.
        d = (value - lowerLimit) * 180 / width + 60;
    }
    // A NaN compares false with both ends, so the clamp would not bring it onto the bar.
    if (std::isnan(d))
        return barWidth / 2;
    return std::clamp(d, 0.0, barWidth);
}

QString LabRangeValueModel::formatNumber(double number, const QString &localeName)
{
    // Fixed notation: the shortest 'g' form turns 200000 into "2e+05".
    QString text = QString::number(number, 'f', QLocale::FloatingPointShortest);
    // 5 becomes "5.0" and 5.25 stays; an infinity or NaN gets no ".0" after its name.
    if (std::isfinite(number) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    // Only the decimal mark follows the language: with no grouping, a
    // Spanish 1.500 can never be read for 1500.
    if (!localeName.isEmpty())
        text.replace(QLatin1Char('.'), QLocale(localeName).decimalPoint());
    return text;
}

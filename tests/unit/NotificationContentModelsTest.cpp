/*
 * Checks where a lab value sits on its range bar and how it prints, and in which order single
 * numeric tiles are listed. Tables of inputs and expected results drive the lab cases, while the
 * tiles are sorted as one list. The models are called directly, with no services set up.
 */
#include "screens/notificationcontent/LabRangeValueModel.h"
#include "screens/notificationcontent/SingleNumericModel.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>

namespace {

LabRangeValueModel lab(double value, double lower, double upper)
{
    return {.name = QStringLiteral("K"), .value = value, .lowerLimit = lower, .upperLimit = upper};
}

TEST(LabRangeValue, TheMarkerFollowsTheRangeAndStaysOnTheBar)
{
    struct Case
    {
        double value, lower, upper, position;
        bool inRange;
    };
    // The lower limit lies at 60 and the upper at 240, on a bar from 0 to 300. A value in the
    // range is interpolated between them: 15 in 10..20 is halfway, 60 + 0.5 * 180 = 150. Outside,
    // the position stops at the bar's end: 100 in 10..20 would reach 1680 and is held at 300. NaN
    // gets the middle but counts as out of range.
    const Case cases[] = {
        {10, 10, 20, 60, true},    {20, 10, 20, 240, true},   {15, 10, 20, 150, true},
        {-100, 10, 20, 0, false},  {100, 10, 20, 300, false},
        // A range without width divides by nothing: its own value sits in
        // the middle, any other at the end it lies towards.
        {5, 5, 5, 150, true},      {4, 5, 5, 0, false},       {6, 5, 5, 300, false},
        {NAN, 10, 20, 150, false},
    };
    for (const Case &c : cases) {
        const auto model = lab(c.value, c.lower, c.upper);
        EXPECT_DOUBLE_EQ(model.markerPosition(), c.position) << c.value << " in " << c.lower << ".." << c.upper;
        EXPECT_EQ(model.isInRange(), c.inRange) << c.value;
    }
}

TEST(LabRangeValue, NumbersPrintInTheShortestDecimalFormWithOneDigitAfterThePoint)
{
    const std::pair<double, const char *> cases[] = {
        {5, "5.0"},
        {5.25, "5.25"},
        {140, "140.0"},
        {0, "0.0"},
        // Large and small values stay decimal, never "2e+05".
        {200000, "200000.0"},
        {450000, "450000.0"},
        {1234567.5, "1234567.5"},
        {1e21, "1000000000000000000000.0"},
        {0.0001, "0.0001"},
        {0.0000025, "0.0000025"},
        {-0.1, "-0.1"},
        {-200000, "-200000.0"},
        {-0.00003, "-0.00003"},
        {-7, "-7.0"},
    };
    for (const auto &[number, text] : cases)
        EXPECT_EQ(LabRangeValueModel::formatNumber(number), QString::fromLatin1(text)) << number;
    // Spanish writes the decimal comma, and groups nothing.
    EXPECT_EQ(LabRangeValueModel::formatNumber(5, QStringLiteral("es")), QStringLiteral("5,0"));
    EXPECT_EQ(LabRangeValueModel::formatNumber(1234567.25, QStringLiteral("es")), QStringLiteral("1234567,25"));
    EXPECT_EQ(LabRangeValueModel::formatNumber(-0.5, QStringLiteral("en")), QStringLiteral("-0.5"));
}

TEST(SingleNumeric, FlaggedFirstThenLabelsWithBmiAndBgLast)
{
    auto tile = [](const char *label, std::optional<bool> isError = std::nullopt) {
        return SingleNumericModel{.label = QString::fromLatin1(label), .isError = isError};
    };
    QList<SingleNumericModel> tiles{tile("BMI"), tile("C"), tile("BG"), tile("A", false), tile("HR"), tile("BMI", true)};
    // A flag moves a tile to the front even when its label would otherwise send it to the back, as
    // the flagged BMI shows. An isError of false sorts like an unset one, so A simply precedes C
    // by label.
    std::stable_sort(tiles.begin(), tiles.end());
    QStringList order;
    for (const auto &t : tiles)
        order << t.label + (t.isError.value_or(false) ? QStringLiteral("!") : QString());
    EXPECT_EQ(order, (QStringList{"BMI!", "A", "C", "HR", "BMI", "BG"}));
}

} // namespace

#include "screens/notificationcontent/LabRangeValueModel.h"
#include "screens/notificationcontent/SingleNumericModel.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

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

TEST(LabRangeValue, NumbersKeepOneDigitAfterThePoint)
{
    EXPECT_EQ(LabRangeValueModel::formatNumber(5), QStringLiteral("5.0"));
    EXPECT_EQ(LabRangeValueModel::formatNumber(5.25), QStringLiteral("5.25"));
    EXPECT_EQ(LabRangeValueModel::formatNumber(-0.1), QStringLiteral("-0.1"));
    EXPECT_EQ(LabRangeValueModel::formatNumber(140), QStringLiteral("140.0"));
}

TEST(SingleNumeric, FlaggedFirstThenLabelsWithBmiAndBgLast)
{
    auto tile = [](const char *label, std::optional<bool> isError = std::nullopt) {
        return SingleNumericModel{.label = QString::fromLatin1(label), .isError = isError};
    };
    QList<SingleNumericModel> tiles{tile("BMI"), tile("C"), tile("BG"), tile("A", false), tile("HR"), tile("BMI", true)};
    std::stable_sort(tiles.begin(), tiles.end());
    QStringList order;
    for (const auto &t : tiles)
        order << t.label + (t.isError.value_or(false) ? QStringLiteral("!") : QString());
    EXPECT_EQ(order, (QStringList{"BMI!", "A", "C", "HR", "BMI", "BG"}));
}

} // namespace

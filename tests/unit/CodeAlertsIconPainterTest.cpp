/*
 * Checks the geometry of a ring of coloured dots without painting anything: the painter's dots
 * function turns a size and a colour list into centres, radii and colours. One test uses the
 * theme's nine colours in a square, the other two colours in a wide box.
 */
#include "app/theme/MyTheme.h"
#include "screens/widgets/CodeAlertsIconPainter.h"

#include <QtMath>
#include <gtest/gtest.h>

namespace {

// The theme hands out QVariants, which are unpacked here in order; that order decides which dot
// gets which colour.
QList<QColor> themeColors()
{
    QList<QColor> colors;
    for (const QVariant &c : MyTheme::codeAlertsIconColors())
        colors.append(c.value<QColor>());
    return colors;
}

TEST(CodeAlertsIconPainter, NineDotsClockwiseFromTheRightEdgeFortyDegreesApart)
{
    const QList<CodeAlertsIconPainter::Dot> dots = CodeAlertsIconPainter::dots(QSizeF(38, 38), themeColors());
    ASSERT_EQ(dots.size(), 9);
    const QStringList expected{"#9e9e9e", "#2196f3", "#ffeb3b", "#f44336", "#000000",
                               "#795548", "#4caf50", "#ff9800", "#e91e63"};
    for (int i = 0; i < 9; ++i) {
        const CodeAlertsIconPainter::Dot &dot = dots[i];
        EXPECT_EQ(dot.color.name(), expected[i]) << i;
        // For a width of 38 the ring's radius is 19 and each dot's is 38 / 6, about 6.33.
        EXPECT_DOUBLE_EQ(dot.radius, 38.0 / 6) << i;
        const QPointF fromCentre = dot.centre - QPointF(19, 19);
        EXPECT_NEAR(std::hypot(fromCentre.x(), fromCentre.y()), 19, 1e-9) << i;
        // atan2 on screen axes (y down): a growing angle is clockwise.
        double degrees = qRadiansToDegrees(std::atan2(fromCentre.y(), fromCentre.x()));
        // Rounding can leave the first dot a hair below zero. Without the tolerance it would
        // become almost 360 and miss the expected 0.
        if (degrees < -1e-9)
            degrees += 360;
        EXPECT_NEAR(degrees, 40.0 * i, 1e-9) << i;
    }
    // The first, grey, at the middle of the right edge; the next below it.
    EXPECT_NEAR(dots[0].centre.x(), 38, 1e-9);
    EXPECT_NEAR(dots[0].centre.y(), 19, 1e-9);
    EXPECT_GT(dots[1].centre.y(), 19);
}

TEST(CodeAlertsIconPainter, TheRingRadiusAndDotSizeFollowTheWidth)
{
    const QList<QColor> two{QColor(Qt::red), QColor(Qt::blue)};
    // In 60 by 30 the centre is (30, 15) and the ring's radius 30, half the width and not the
    // height. Two dots lie 180 degrees apart, at x 60 and x 0, each with radius 60 / 6 = 10.
    const auto dots = CodeAlertsIconPainter::dots(QSizeF(60, 30), two);
    ASSERT_EQ(dots.size(), 2);
    EXPECT_EQ(dots[0].centre, QPointF(60, 15));
    EXPECT_NEAR(dots[1].centre.x(), 0, 1e-9);
    EXPECT_NEAR(dots[1].centre.y(), 15, 1e-9);
    EXPECT_DOUBLE_EQ(dots[0].radius, 10);
    EXPECT_TRUE(CodeAlertsIconPainter::dots(QSizeF(38, 38), {}).isEmpty());
}

} // namespace

/*
 * Builds widgets from short pieces of inline QML and checks what they end up with: sizes, colours,
 * contrast and which content is loaded. A fixture holds one built tree at a time, and a test looks
 * up parts of it by objectName and reads their properties. The themed tests also switch the
 * program's theme, which lives in process-wide singletons, so the mode is put back after each of
 * them. Contrast is measured on the colours as they end up on screen, after translucent layers
 * have been put over what lies behind them.
 */
#include "app/theme/ColorScheme.h"
#include "app/theme/MyTheme.h"
#include "app/theme/ThemeModeProvider.h"
#include "core/ColorUtils.h"
#include "support/QtPrinters.h"
#include "support/ScreenTester.h"

#include <QColor>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A widget inside a plain item, built from inline QML.
class InlineScreen : public ::testing::Test
{
protected:
    // Gives null when the QML does not compile or its root is not an item, so callers assert on
    // the result before going on. The fixture owns the tree: a second build deletes the first one,
    // and pointers into the earlier tree must not be used after that.
    QQuickItem *build(const QByteArray &qml)
    {
        QQmlComponent component(&screen.engine());
        component.setData("import QtQuick\nimport Korimba\n" + qml, QUrl(QStringLiteral("qrc:/inline.qml")));
        EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
        item.reset(qobject_cast<QQuickItem *>(component.create()));
        return item.get();
    }
    // Starts at the built root, so build must have succeeded before this is called.
    QObject *child(const char *name) const { return find(item.get(), QString::fromLatin1(name)); }
    // Depth first, with the starting item itself tested before its children; the first match wins
    // when a name occurs more than once. It walks childItems, the visual tree, so objects that are
    // not items, such as a border, cannot be found this way.
    static QQuickItem *find(QQuickItem *at, const QString &name)
    {
        if (at->objectName() == name)
            return at;
        for (QQuickItem *c : at->childItems())
            if (QQuickItem *found = find(c, name))
                return found;
        return nullptr;
    }

    testsupport::ScreenTester screen;
    // Declared after screen and therefore destroyed before it, as the items were created with that
    // tester's engine.
    std::unique_ptr<QQuickItem> item;
};

// One input, locationType, and what the label has to show for it in both themes.
struct LevelCase
{
    int locationType;
    const char *icon;
    int iconSize;
    int fontSize;
    // Qt reads eight hex digits as alpha first: #6CFF5722 is FF5722 with alpha 0x6C, 108 of 255.
    // Six digits mean an opaque colour.
    const char *lightTint;
    const char *darkTint;
    // googletest finds this by argument lookup and names the failing case "level 2" instead of
    // dumping the struct's bytes.
    friend void PrintTo(const LevelCase &c, std::ostream *os) { *os << "level " << c.locationType; }
};

// Inline QML under the light and then the dark theme.
class ThemedScreen : public InlineScreen
{
protected:
    // The theme singletons outlive the fixture, so without this the next test would start in the
    // mode this one left.
    void TearDown() override
    {
        ThemeModeProvider::instance().setThemeMode(ThemeModeProvider::ThemeMode::System);
        MyTheme::instance().settle();
    }
    static void setDark(bool dark)
    {
        // The mode comes first and settle second; colours are read after both.
        ThemeModeProvider::instance().setThemeMode(dark ? ThemeModeProvider::ThemeMode::Dark : ThemeModeProvider::ThemeMode::Light);
        MyTheme::instance().settle();
    }
};

class LocationLabelLevel : public ThemedScreen, public ::testing::WithParamInterface<LevelCase>
{
};

TEST_P(LocationLabelLevel, iconSizesAndTintFollowTheLevelAndTheTheme)
{
    const LevelCase &c = GetParam();
    QQuickItem *label = build(QByteArray("LocationLabelWidget { locationType: ") + QByteArray::number(c.locationType)
                              + " ; name: \"Ward 3\" }");
    ASSERT_TRUE(label);
    // The theme is set on a label that already exists, so the tint has to come from a live
    // binding. The same item is then switched to dark below, without being built again.
    setDark(false);
    EXPECT_EQ(child("locationLabelIcon")->property("name").toString(), QString::fromLatin1(c.icon));
    EXPECT_EQ(child("locationLabelIcon")->property("size").toInt(), c.iconSize);
    EXPECT_EQ(child("locationLabelName")->property("font").value<QFont>().pixelSize(), c.fontSize);
    EXPECT_EQ(child("locationLabelName")->property("text").toString(), QStringLiteral("Ward 3"));
    EXPECT_EQ(label->property("color").value<QColor>(), QColor(QString::fromLatin1(c.lightTint)));
    setDark(true);
    EXPECT_EQ(label->property("color").value<QColor>(), QColor(QString::fromLatin1(c.darkTint)));
}

// The number in a test's name is the row, not the level: row 0 is level 1, and row 4 is
// locationType 0. That last row stands for a type outside 1 to 4: it has the tints and icon size
// of level 4, but a question mark and a font of 18 instead of 16.
INSTANTIATE_TEST_SUITE_P(
    Levels, LocationLabelLevel,
    ::testing::Values(
        LevelCase{.locationType = 1, .icon = "business", .iconSize = 28, .fontSize = 20,
                  .lightTint = "#FFAB91", .darkTint = "#6CFF5722"},
        LevelCase{.locationType = 2, .icon = "apartment", .iconSize = 26, .fontSize = 19,
                  .lightTint = "#B39DDB", .darkTint = "#7C673AB7"},
        LevelCase{.locationType = 3, .icon = "home_work", .iconSize = 24, .fontSize = 18,
                  .lightTint = "#B2DFDB", .darkTint = "#64009688"},
        LevelCase{.locationType = 4, .icon = "meeting_room", .iconSize = 20, .fontSize = 16,
                  .lightTint = "#9FD895", .darkTint = "#245023"},
        LevelCase{.locationType = 0, .icon = "question_mark", .iconSize = 20, .fontSize = 18,
                  .lightTint = "#9FD895", .darkTint = "#245023"}));

// A TEST_F on the parameterised fixture: it runs once, outside the table, so GetParam must not be
// called here.
TEST_F(LocationLabelLevel, givenColourAndSizesReplaceTheLevels)
{
    // Level 1 alone would give icon 28, font 20 and its own tint; the given 14, 12 and transparent
    // have to win, the colour in both themes.
    QQuickItem *label = build("LocationLabelWidget { locationType: 1; name: \"HQ\"; backgroundColor: \"transparent\";"
                              " fontSize: 12; iconSize: 14 }");
    ASSERT_TRUE(label);
    for (bool dark : {false, true}) {
        setDark(dark);
        EXPECT_EQ(label->property("color").value<QColor>(), QColor(Qt::transparent)) << dark;
    }
    EXPECT_EQ(child("locationLabelIcon")->property("size").toInt(), 14);
    EXPECT_EQ(child("locationLabelName")->property("font").value<QFont>().pixelSize(), 12);
}

// Goes by the class name, so types derived from Text count too, and hidden texts are collected as
// well. Results are appended in tree order, so the caller passes an empty list.
static void collectTexts(QQuickItem *at, QList<QQuickItem *> &out)
{
    if (at->inherits("QQuickText"))
        out.append(at);
    for (QQuickItem *c : at->childItems())
        collectTexts(c, out);
}

// The server's colours on a patient value tile (seen through the strip's
// opacity), the lab bar's black tick and a disabled button's label read at
// 4.5:1 on what is behind them in both themes.
TEST_F(ThemedScreen, serverColoursTheLabTickAndADisabledButtonReadOnBothThemes)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        setDark(dark);
        // Built anew for each theme because the server's colour differs: pale yellow on the light
        // theme, dark brown on the dark one, the harder choice for each.
        ASSERT_TRUE(build("Column {"
                          " SingleNumericWidget { objectName: \"tile\"; label: \"Temp\"; high: \"38\"; low: \"36\";"
                          "  value: \"37.2\"; isError: true; textColor: \"" + QByteArray(dark ? "#795548" : "#FFEB3B") + "\";"
                          "  seenThrough: 188 / 255; behind: MyTheme.colors.surfaceContainerLow }"
                          " LabRangeValueWidget { objectName: \"lab\"; name: \"K\"; valueText: \"6.1\"; position: 300 }"
                          " AppButton { objectName: \"save\"; text: \"Guardar\"; enabled: false } }"));
        const ColorScheme *colors = MyTheme::instance().colors();
        // The strip's opacity, 188 / 255 or about 0.74, fades text and tile alike, so both go
        // through this before they are compared. The figure and the backdrop must match
        // seenThrough and behind in the QML above.
        const auto seen = [&](const QColor &c) { return ColorUtils::over(c, colors->surfaceContainerLow(), 188 / 255.0); };
        auto *tile = qobject_cast<QQuickItem *>(child("tile"));
        const QColor tileColor = seen(tile->property("color").value<QColor>());
        QList<QQuickItem *> texts;
        collectTexts(tile, texts);
        // Label, high, low, value and the flag (an icon is a text of the icon font).
        ASSERT_EQ(texts.size(), 5);
        // The count is asserted first because an empty list would pass this loop without a single
        // check.
        for (QQuickItem *text : texts)
            EXPECT_GE(ColorUtils::contrast(seen(text->property("color").value<QColor>()), tileColor), 4.5)
                << text->property("text").toString().toStdString();

        const QColor labColor = child("lab")->property("color").value<QColor>();
        auto *edge = qobject_cast<QQuickItem *>(child("labMarkerEdge"));
        // A black tick cannot stand out on a dark bar by itself. Where the edge is visible it is
        // the edge that has to reach 4.5:1, otherwise the tick.
        const QColor tick = edge->isVisible() ? edge->property("color").value<QColor>() : QColor(Qt::black);
        EXPECT_GE(ColorUtils::contrast(tick, labColor), 4.5);
        // The tick itself stays black in both themes, so the contrast may not be won by
        // recolouring it.
        EXPECT_EQ(child("labMarker")->property("color").value<QColor>(), QColor(Qt::black));

        auto *save = qobject_cast<QQuickItem *>(child("save"));
        // Flattened from the bottom up: the fill on the surface first, then the label on that
        // result, since the label lies on the fill and not on the surface.
        const QColor fill = ColorUtils::over(save->property("background").value<QQuickItem *>()->property("color").value<QColor>(),
                                             colors->surface());
        const QColor label = ColorUtils::over(save->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>(), fill);
        EXPECT_GE(ColorUtils::contrast(label, fill), 4.5);
        // Still unlike an enabled button's fill.
        EXPECT_NE(fill, colors->primary());
    }
}

// Values as a monitor sends them are shown whole on their tiles, and the
// flagged one is marked by more than its small icon: a border that reads at
// 3:1 on the strip, in both themes.
TEST_F(ThemedScreen, patientValuesShowWholeAndTheFlaggedOneStandsOutInBothThemes)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        setDark(dark);
        ASSERT_TRUE(build("Row {"
                          " SingleNumericWidget { objectName: \"bp\"; label: \"NIBP\"; high: \"140\"; low: \"90\"; value: \"135/85\";"
                          "  textColor: \"#1565C0\"; seenThrough: 188 / 255; behind: MyTheme.colors.surfaceContainerLow }"
                          " SingleNumericWidget { objectName: \"st\"; label: \"ST\"; high: \"2\"; low: \"-2\"; value: \"-12.75\";"
                          "  textColor: \"#1565C0\"; seenThrough: 188 / 255; behind: MyTheme.colors.surfaceContainerLow }"
                          " SingleNumericWidget { objectName: \"plt\"; label: \"PLT\"; high: \"450\"; low: \"150\"; value: \"12500\";"
                          "  textColor: \"#1565C0\"; seenThrough: 188 / 255; behind: MyTheme.colors.surfaceContainerLow }"
                          " SingleNumericWidget { objectName: \"spo2\"; label: \"SpO2\"; high: \"100\"; low: \"90\"; value: \"1234.5\";"
                          "  textColor: \"#E53935\"; isError: true; seenThrough: 188 / 255; behind: MyTheme.colors.surfaceContainerLow } }"));
        const ColorScheme *colors = MyTheme::instance().colors();
        const auto seen = [&](const QColor &c) { return ColorUtils::over(c, colors->surfaceContainerLow(), 188 / 255.0); };
        for (const char *name : {"bp", "st", "plt", "spo2"}) {
            SCOPED_TRACE(name);
            auto *tile = qobject_cast<QQuickItem *>(child(name));
            // Searched from the tile, as there is a numericValue in each of the four; a search
            // from the root would stop at the first.
            auto *value = testsupport::ScreenTester::findVisible(tile, QStringLiteral("numericValue"));
            ASSERT_TRUE(value);
            // Narrower than its natural width means the text is cut or squeezed. Half a pixel is
            // allowed for rounding: 40 for a text of 40.4 passes, 39 does not.
            EXPECT_GE(value->width() + 0.5, value->property("implicitWidth").toReal()) << value->property("text").toString().toStdString();
            // The text's right edge in the tile's own coordinates, so a value that has its full
            // width but runs out of the tile fails too.
            EXPECT_LE(value->mapToItem(tile, QPointF(value->width(), 0)).x(), tile->width());
            // border is a grouped property: an object with its own colour and width, read through
            // QObject.
            const QColor border = tile->property("border").value<QObject *>()->property("color").value<QColor>();
            const int borderWidth = tile->property("border").value<QObject *>()->property("width").toInt();
            // Compared as a std::string, since == on two char pointers would compare addresses.
            if (std::string(name) == "spo2") {
                EXPECT_GE(borderWidth, 2);
                EXPECT_GE(ColorUtils::contrast(seen(border), seen(colors->surfaceContainerLow())), 3.0);
            }
            else
                EXPECT_EQ(borderWidth, 0);
        }
    }
}


TEST_F(InlineScreen, responsiveLayoutIsNarrowUpToTheBreakpointAndWideAbove)
{
    QQuickItem *layout = build("ResponsiveLayout {"
                               " breakpoint: 800; width: 800; height: 100;"
                               " wideLayoutBuilder: Component { Item { objectName: \"wideContent\" } }"
                               " narrowLayoutBuilder: Component { Item { objectName: \"narrowContent\" } } }");
    ASSERT_TRUE(layout);
    // A width equal to the breakpoint, 800 and 800, still counts as narrow; 801 is the first wide
    // one.
    EXPECT_FALSE(layout->property("isWide").toBool());
    EXPECT_TRUE(child("narrowContent"));
    EXPECT_FALSE(child("wideContent"));

    layout->setWidth(801);
    // The switch happens within setWidth: isWide and the wide content are checked without a wait,
    // while the narrow content may still be there.
    EXPECT_TRUE(layout->property("isWide").toBool());
    EXPECT_TRUE(child("wideContent"));
    // The narrow layout fades out, then goes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !child("narrowContent"); }, 2000));
    EXPECT_TRUE(child("wideContent"));
}

} // namespace

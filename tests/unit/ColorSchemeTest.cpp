#include "app/theme/ColorScheme.h"
#include "core/ColorUtils.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct NamedScheme
{
    const char *name;
    ColorScheme::Colors colors;
};

std::vector<NamedScheme> allSchemes()
{
    return {{"light", ColorScheme::lightColors()}, {"dark", ColorScheme::darkColors()}, {"login", ColorScheme::loginColors()}};
}

// The schemes are lists in the order of the roles; a role added without a
// value in every list would be an invalid (black, transparent) colour.
TEST(ColorScheme, EverySchemeGivesEveryRoleAColour)
{
    const auto schemes = allSchemes();
    for (const auto &scheme : schemes) {
        for (int role = 0; role < ColorScheme::roleCount; ++role)
            EXPECT_TRUE(scheme.colors[std::size_t(role)].isValid()) << scheme.name << " role " << role;
    }
}

// Every text and mark on the backgrounds it is drawn on, in every scheme, at
// the 4.5:1 contrast of WCAG 2 AA.
TEST(ColorScheme, TextsAndMarksReadOnTheirBackgrounds)
{
    using R = ColorScheme::Role;
    const R surfaces[] = {R::surface, R::surfaceContainerLowest, R::surfaceContainerLow, R::surfaceContainer,
                          R::surfaceContainerHigh, R::surfaceContainerHighest};
    std::vector<std::pair<R, R>> pairs = {
        {R::onPrimary, R::primary}, {R::onPrimaryContainer, R::primaryContainer},
        {R::onSecondary, R::secondary}, {R::onSecondaryContainer, R::secondaryContainer},
        {R::onTertiary, R::tertiary}, {R::onTertiaryContainer, R::tertiaryContainer},
        {R::onError, R::error}, {R::onErrorContainer, R::errorContainer},
        {R::onPrimaryFixed, R::primaryFixed}, {R::onPrimaryFixedVariant, R::primaryFixed},
        {R::onSecondaryFixed, R::secondaryFixed}, {R::onSecondaryFixedVariant, R::secondaryFixed},
        {R::onTertiaryFixed, R::tertiaryFixed}, {R::onTertiaryFixedVariant, R::tertiaryFixed},
        {R::inversePrimary, R::inverseSurface},
    };
    // The texts, the field's hint, edge and icon, and the warning sign, on
    // every surface (the banner's is the highest).
    for (const R on : {R::onSurface, R::onSurfaceVariant, R::primary, R::error, R::placeholderText,
                       R::fieldOutline, R::warning})
        for (const R surface : surfaces)
            pairs.emplace_back(on, surface);
    const auto schemes = allSchemes();
    for (const auto &scheme : schemes) {
        const ColorScheme colors(scheme.colors, false);
        for (const auto &[on, under] : pairs) {
            EXPECT_GE(ColorUtils::contrast(colors.role(on), colors.role(under)), 4.5)
                << scheme.name << ": role " << int(on) << " on role " << int(under);
        }
        // Large digits: WCAG asks 3:1 of text that large.
        EXPECT_GE(ColorUtils::contrast(colors.notFoundDigits(), colors.surface()), 3.0) << scheme.name;
        // Location tints are see-through: the name is on the tint over the surface.
        for (const R tint : {R::locationEnterprise, R::locationFacility, R::locationUnit, R::locationRoom})
            EXPECT_GE(ColorUtils::contrast(colors.onSurface(), ColorUtils::over(colors.role(tint), colors.surface())), 4.5)
                << scheme.name << ": the name on tint " << int(tint);
    }
}

// The not-found digits keep the colour the page once worked out in QML: the
// red a tenth darker on light and a tenth lighter on dark.
TEST(ColorScheme, NotFoundDigitsAreTheRedMovedAwayFromTheBackground)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        QtObject {
            function moved(step) {
                const red = Qt.color("#F44336")
                const l = Math.max(0, Math.min(1, red.hslLightness + step))
                return Qt.hsla(red.hslHue, red.hslSaturation, l, red.a)
            }
            readonly property color onLight: moved(-0.1)
            readonly property color onDark: moved(0.1)
        })", QUrl());
    std::unique_ptr<QObject> page(component.create());
    ASSERT_TRUE(page) << component.errorString().toStdString();
    EXPECT_EQ(ColorScheme(ColorScheme::lightColors(), false).notFoundDigits().rgba(),
              page->property("onLight").value<QColor>().rgba());
    EXPECT_EQ(ColorScheme(ColorScheme::darkColors(), true).notFoundDigits().rgba(),
              page->property("onDark").value<QColor>().rgba());
}

} // namespace

#include "app/theme/ColorScheme.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The schemes are lists in the order of the roles; a role added without a
// value in every list would be an invalid (black, transparent) colour.
TEST(ColorScheme, EverySchemeGivesEveryRoleAColour)
{
    const struct
    {
        const char *name;
        ColorScheme::Colors colors;
    } schemes[] = {{"light", ColorScheme::lightColors()},
                   {"dark", ColorScheme::darkColors()},
                   {"login", ColorScheme::loginColors()}};
    for (const auto &scheme : schemes) {
        for (int role = 0; role < ColorScheme::roleCount; ++role)
            EXPECT_TRUE(scheme.colors[std::size_t(role)].isValid()) << scheme.name << " role " << role;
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

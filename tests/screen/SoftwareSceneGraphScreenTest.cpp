#include "app/theme/ColorScheme.h"
#include "app/theme/MyTheme.h"
#include "app/routing/NavigationMgr.h"
#include "support/ScopedNavigation.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// On the software scene graph the style's ripples were drawn at the window's
// top-left corner instead of over their control. The check reads back what
// the display shows: that scene graph paints only what changed, so a grab
// that renders the scene anew does not show the fault.
QImage shown(QQuickWindow *window)
{
    QTest::qWait(350);
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

int changedIn(const QImage &a, const QImage &b, const QRect &area)
{
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    return changed;
}

// The pixels of the area that are not the page's own colour.
int drawnOn(const QImage &image, const QRect &area, QRgb page)
{
    int drawn = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            drawn += image.pixel(x, y) != page;
    return drawn;
}

struct Case
{
    const char *name;
    // The window's content; the window hides ripples as the program's does.
    const char *content;
    // Where a hand hovers, then presses and releases, in turn.
    QList<QPoint> points;
    // A modal dialog over the page: the page dimmed, the dialog's own
    // background drawn.
    bool dialog = false;
};

const Case cases[] = {
    {"IconButton", "IconButton { x: 300; y: 300; text: \"Y\"; toolTipText: \"y\" }", {{320, 320}}},
    {"AppButton", "AppButton { x: 300; y: 300; text: \"Save\" }", {{330, 320}}},
    {"ToolButton", "ToolButton { x: 300; y: 300; text: \"X\"; hoverEnabled: true }", {{320, 320}}},
    {"Switch", "Switch { x: 300; y: 300; hoverEnabled: true }", {{330, 324}, {330, 324}}},
    {"CheckBox", "CheckBox { x: 300; y: 300; text: \"c\"; hoverEnabled: true }", {{320, 324}}},
    // Pressed once it opens its list; the second press picks the entry under it.
    {"AppComboBox",
     "AppComboBox { x: 300; y: 300; width: 200; model: [\"one\", \"two\", \"three\"] }",
     {{400, 324}, {400, 324}}},
    {"Menu",
     "AppButton { x: 300; y: 300; text: \"Open\"; onClicked: menu.open() }\n"
     "Menu { id: menu; x: 300; y: 360; PlainMenuItem { text: \"first\" } PlainMenuItem { text: \"second\" } }",
     {{330, 320}, {360, 384}, {360, 430}}},
    // Rows made after the window was shown.
    {"Rows added later",
     "ListView { id: list; x: 300; y: 300; width: 200; height: 200; model: 0; delegate: ItemDelegate { width: 200; "
     "text: \"row \" + index; hoverEnabled: true } }\n"
     "Timer { interval: 50; running: true; onTriggered: list.model = 3 }",
     {{400, 324}, {400, 372}}},
    {"FileDialog",
     "FileDialog { id: dialog; fileMode: FileDialog.SaveFile; currentFolder: \"file:///usr/share/doc/xauth\"\n"
     "  onVisibleChanged: if (visible) QtFileDialogs.mendOpenDialogs(window) }\n"
     "Component.onCompleted: dialog.open()",
     {{400, 280}, {150, 146}, {646, 490}, {566, 490}},
     true},
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class SoftwareSceneGraph : public ::testing::TestWithParam<Case>
{};

TEST_P(SoftwareSceneGraph, ControlsDrawNothingAtTheWindowsCorner)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")
        || qEnvironmentVariable("QT_QUICK_BACKEND") != QStringLiteral("software"))
        GTEST_SKIP() << "needs a window on a display, drawn by the software scene graph";
    const Case &c = GetParam();
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Page.qml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
                          "import QtQuick.Dialogs\nimport Korimba\n"
                          "ApplicationWindow { id: window; width: 800; height: 600; visible: true\n"
                          " color: MyTheme.colors.surface\n"
                          " Component.onCompleted: MyTheme.hideRipplesWithoutShadows(window)\n"
                          " Item { anchors.fill: parent\n")
               + c.content + "\n }\n}\n");
    file.close();
    testsupport::ScreenTester screen;
    ASSERT_TRUE(screen.loadUrl(QUrl::fromLocalFile(file.fileName()))) << screen.errors().toStdString();
    QQuickWindow *window = screen.window();
    QTest::mouseMove(window, QPoint(780, 20));
    const QRgb page = MyTheme::instance().colors()->surface().rgb();
    const QRect corner(0, 0, 100, 100);

    auto expectCornerUnchanged = [&](const char *step, int point) {
        const QImage now = shown(window);
        // The page's colour, or the dim over it while a dialog is open.
        const QRgb behind = now.pixel(790, 590);
        EXPECT_EQ(drawnOn(now, corner, behind), 0) << step << " at point " << point;
        if (c.dialog && step == std::string_view("shown")) {
            EXPECT_NE(behind, page) << "the page is not dimmed";
            // Below its last row, where only its background is.
            EXPECT_NE(now.pixel(400, 360), behind) << "the dialog has no background";
        }
    };
    expectCornerUnchanged("shown", -1);
    for (int i = 0; i < c.points.size(); ++i) {
        const QPoint p = c.points[i];
        QTest::mouseMove(window, p);
        expectCornerUnchanged("hovered", i);
        QTest::mousePress(window, Qt::LeftButton, {}, p);
        expectCornerUnchanged("held", i);
        QTest::mouseRelease(window, Qt::LeftButton, {}, p);
        expectCornerUnchanged("released", i);
    }
    // The keyboard's focus shows the same ripple.
    QTest::mouseMove(window, QPoint(780, 20));
    QTest::keyClick(window, Qt::Key_Tab);
    expectCornerUnchanged("focused", 1);
    QTest::keyClick(window, Qt::Key_Tab);
    expectCornerUnchanged("focused", 2);
    EXPECT_EQ(screen.errors(), QString());
}

// The program's own window hides them as well: the sign-in screen's icon
// buttons, hovered and pressed.
TEST(SoftwareSceneGraphProgram, TheSignInScreensIconButtonsDrawNothingAtTheCorner)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb")
        || qEnvironmentVariable("QT_QUICK_BACKEND") != QStringLiteral("software"))
        GTEST_SKIP() << "needs a window on a display, drawn by the software scene graph";
    testsupport::ScopedNavigation navigation(false);
    testsupport::ScreenTester screen;
    ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
    navigation.mgr().goToPath(QStringLiteral("/login"));
    ASSERT_TRUE(testsupport::waitFor([&] { return screen.findItem(QStringLiteral("passwordVisibilityButton")); }));
    QQuickWindow *window = screen.window();
    // The sign-in page has a picture behind it: the corner as first shown.
    QTest::qWait(300);
    const QImage initial = shown(window);
    const QRect corner(0, 0, 100, 100);
    for (const char *name : {"passwordVisibilityButton", "hostnameSettingsButton"}) {
        QQuickItem *button = screen.findItem(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        QTest::mouseMove(window, centre);
        EXPECT_EQ(changedIn(initial, shown(window), corner), 0) << name << " hovered";
        QTest::mousePress(window, Qt::LeftButton, {}, centre);
        EXPECT_EQ(changedIn(initial, shown(window), corner), 0) << name << " held";
        QTest::mouseRelease(window, Qt::LeftButton, {}, centre);
    }
}

INSTANTIATE_TEST_SUITE_P(EachKind, SoftwareSceneGraph, ::testing::ValuesIn(cases), [](const auto &info) {
    QString name = QString::fromLatin1(info.param.name);
    name.remove(QLatin1Char(' '));
    return name.toStdString();
});

} // namespace

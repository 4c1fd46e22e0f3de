#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/PageStack.h"
#include "app/theme/ThemeModeProvider.h"
#include "support/ScopedNavigation.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using testsupport::ScreenTester;
using testsupport::waitFor;

namespace {

// The window with the router's screens, the keyboard alone driving it.
class KeyboardControls : public ::testing::Test
{
protected:
    void open(bool signedIn, const char *path)
    {
        navigation = std::make_unique<testsupport::ScopedNavigation>(signedIn);
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
        navigation->mgr().goToPath(QString::fromLatin1(path));
        ASSERT_TRUE(waitFor([&] { return navigation->router().location() == QString::fromLatin1(path); }));
    }
    QString focused() const
    {
        QQuickItem *item = screen.window()->activeFocusItem();
        return item ? item->objectName() : QString();
    }
    // Tab until the control named so has the focus; false when the walk comes round without it.
    bool tabTo(const char *objectName)
    {
        for (int i = 0; i < 40; ++i) {
            if (focused() == QLatin1String(objectName))
                return true;
            QTest::keyClick(screen.window(), Qt::Key_Tab);
        }
        return false;
    }
    bool shown(const char *objectName) const
    {
        QQuickItem *item = ScreenTester::findVisible(screen.window()->contentItem(), QString::fromLatin1(objectName));
        return item && item->width() > 0;
    }

    std::unique_ptr<testsupport::ScopedNavigation> navigation;
    ScreenTester screen;
};

TEST_F(KeyboardControls, EnterAndKeypadEnterPressTheFocusedButtonAndEscapeLeavesTheHostNameScreen)
{
    ASSERT_NO_FATAL_FAILURE(open(false, "/login"));
    ASSERT_TRUE(waitFor([&] { return shown("hostnameSettingsButton"); }));
    ASSERT_TRUE(tabTo("hostnameSettingsButton")) << focused().toStdString();
    QTest::keyClick(screen.window(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return navigation->router().location() == QStringLiteral("/setup"); }))
        << navigation->router().location().toStdString();

    // The host-name screen's field has the focus; Escape goes back as the arrow does.
    ASSERT_TRUE(waitFor([&] { return shown("hostnameField"); }));
    QTest::keyClick(screen.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return navigation->router().location() == QStringLiteral("/login"); }))
        << navigation->router().location().toStdString();

    ASSERT_TRUE(waitFor([&] { return shown("passwordVisibilityButton"); }));
    QObject *password = screen.find(QStringLiteral("passwordField"));
    ASSERT_TRUE(password);
    const QVariant hidden = password->property("echoMode");
    ASSERT_TRUE(tabTo("passwordVisibilityButton")) << focused().toStdString();
    QTest::keyClick(screen.window(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(waitFor([&] { return password->property("echoMode") != hidden; }));
}

TEST_F(KeyboardControls, EscapeLeavesAPushedPageAsItsBackArrowDoesAndNothingAtHome)
{
    ASSERT_NO_FATAL_FAILURE(open(true, "/home"));
    ASSERT_TRUE(waitFor([&] { return shown("HomeDashboardView"); }));
    // Nothing to leave: the shell's destination stays.
    QTest::keyClick(screen.window(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(navigation->router().location(), QStringLiteral("/home"));

    navigation->mgr().goToSystemStatus();
    ASSERT_TRUE(waitFor([&] { return shown("SystemStatusView"); }));
    QTest::keyClick(screen.window(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return screen.find(QStringLiteral("SystemStatusView")) == nullptr; }));
    EXPECT_EQ(navigation->router().location(), QStringLiteral("/home"));
}

TEST_F(KeyboardControls, EscapeClosesTheRoutersDialogEvenWithTheFocusOutsideIt)
{
    ASSERT_NO_FATAL_FAILURE(open(true, "/home"));
    navigation->mgr().goToNotificationProfileCategorySettings(screen.window()->width(), QStringLiteral("p1"),
                                                              QStringLiteral("c1"));
    ASSERT_TRUE(waitFor([&] { return shown("NotificationAlertSettingsView"); }));
    // The focus on the window itself, as after a click on a bare spot.
    screen.window()->contentItem()->forceActiveFocus();
    QTest::keyClick(screen.window(), Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return navigation->router().rootStack()->dialogObjects().isEmpty(); }));
    EXPECT_EQ(navigation->router().location(), QStringLiteral("/home"));
}

// In a narrow window the page's own controls come first and the bottom bar
// last, as a screen reader reads them, whichever way the walk goes.
TEST_F(KeyboardControls, InANarrowWindowTabReachesThePageBeforeTheBottomBar)
{
    ASSERT_NO_FATAL_FAILURE(open(true, "/home"));
    screen.window()->resize(420, 800);
    ASSERT_TRUE(waitFor([&] { return shown("bottomBar") && shown("HomeDashboardView"); }));
    QQuickItem *bar = screen.findItem(QStringLiteral("bottomBar"));
    QQuickItem *page = screen.findItem(QStringLiteral("HomeDashboardView"));
    const auto inside = [](QQuickItem *item, QQuickItem *ancestor) {
        for (QQuickItem *at = item; at; at = at->parentItem()) {
            if (at == ancestor)
                return true;
        }
        return false;
    };
    // One round of the walk from the window's top, as the places the focus
    // went: P on the page, B on the bar, o elsewhere.
    screen.window()->contentItem()->forceActiveFocus();
    QString walk;
    QQuickItem *first = nullptr;
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(screen.window(), Qt::Key_Tab);
        QQuickItem *item = screen.window()->activeFocusItem();
        if (item == first)
            break;
        if (!first)
            first = item;
        walk += inside(item, bar) ? QLatin1Char('B') : inside(item, page) ? QLatin1Char('P') : QLatin1Char('o');
    }
    ASSERT_TRUE(walk.contains(QLatin1Char('P')) && walk.contains(QLatin1Char('B'))) << walk.toStdString();
    const qsizetype lastPage = walk.lastIndexOf(QLatin1Char('P'));
    const qsizetype firstBar = walk.indexOf(QLatin1Char('B'));
    EXPECT_LT(lastPage, firstBar) << walk.toStdString();
}

// WCAG's contrast ratio of two colours.
double contrast(const QColor &a, const QColor &b)
{
    auto luminance = [](const QColor &c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The focus frame against what the same pixels showed without it, at the
// middle of each side and on both its edges: the outer one lies on the page
// (or on the control's own edge), the inner one on the control's fill. Each
// edge must stand out within its two outermost pixels, so a line that shows
// only on one side of the frame does not pass. Outer edges first, then the
// inner ones, each left, right, top, bottom.
QList<double> frameContrast(const QImage &before, const QImage &after, const QRect &frame, int width)
{
    QList<double> edges;
    const QPoint mid = frame.center();
    const QList<std::pair<QPoint, QPoint>> starts = {{{frame.left(), mid.y()}, {1, 0}},
                                                     {{frame.right(), mid.y()}, {-1, 0}},
                                                     {{mid.x(), frame.top()}, {0, 1}},
                                                     {{mid.x(), frame.bottom()}, {0, -1}}};
    for (const int from : {0, width - 2}) {
        for (const auto &[start, step] : starts) {
            double best = 1;
            for (int i = from; i < from + 2; ++i) {
                const QPoint p = start + step * i;
                if (before.rect().contains(p))
                    best = std::max(best, contrast(before.pixelColor(p), after.pixelColor(p)));
            }
            edges << best;
        }
    }
    return edges;
}

class FocusFrameContrast : public KeyboardControls, public ::testing::WithParamInterface<ThemeModeProvider::ThemeMode>
{
protected:
    void SetUp() override { ThemeModeProvider::instance().setThemeMode(GetParam()); }
    void TearDown() override { ThemeModeProvider::instance().setThemeMode(ThemeModeProvider::ThemeMode::System); }

    // Tabs to each control in turn and checks its frame against the same
    // window grabbed before.
    void expectFramed(const QStringList &controls)
    {
        // The theme's change fades in over 200 ms.
        QTest::qWait(400);
        // Holds the focus while the window is grabbed without a frame: the
        // Tab that moved on from the last control may have framed this one.
        QQuickItem parking;
        parking.setParentItem(screen.window()->contentItem());
        for (const QString &name : controls) {
            parking.forceActiveFocus();
            const QImage before = screen.window()->grabWindow();
            ASSERT_TRUE(tabTo(name.toLatin1().constData())) << name.toStdString();
            QQuickItem *frame = screen.findItem(QStringLiteral("focusFrame"));
            ASSERT_TRUE(frame && frame->isVisible()) << name.toStdString();
            const QRect rect = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())).toAlignedRect();
            const QImage after = screen.window()->grabWindow();
            const int width = frame->property("border").value<QObject *>()->property("width").toInt();
            const QList<double> edges = frameContrast(before, after, rect, width);
            QStringList shown;
            for (double edge : edges)
                shown << QString::number(edge, 'f', 2);
            for (double edge : edges)
                EXPECT_GE(edge, 3.0) << name.toStdString()
                                     << " outer edges, then inner: " << shown.join(QLatin1Char(' ')).toStdString();
            // Moving on: the control behind keeps no frame (unless it is the
            // page's only stop, which Tab comes back to).
            QTest::keyClick(screen.window(), Qt::Key_Tab);
            if (screen.window()->activeFocusItem() != screen.findItem(name))
                EXPECT_NE(frame->parentItem(), screen.findItem(name));
        }
    }
};

TEST_P(FocusFrameContrast, FramesTheSignInControls)
{
    ASSERT_NO_FATAL_FAILURE(open(false, "/login"));
    ASSERT_TRUE(waitFor([&] { return shown("loginButton"); }));
    expectFramed({QStringLiteral("hostnameSettingsButton"), QStringLiteral("usernameField"),
                  QStringLiteral("passwordVisibilityButton"), QStringLiteral("loginButton")});
}

TEST_P(FocusFrameContrast, FramesTheShellsDestinationsAndABackArrow)
{
    ASSERT_NO_FATAL_FAILURE(open(true, "/home"));
    ASSERT_TRUE(waitFor([&] { return shown("HomeDashboardView"); }));
    expectFramed({QStringLiteral("notifications"), QStringLiteral("profile")});
    navigation->mgr().goToSystemStatus();
    ASSERT_TRUE(waitFor([&] { return shown("SystemStatusView"); }));
    expectFramed({QStringLiteral("backButton")});
}

INSTANTIATE_TEST_SUITE_P(BothThemes, FocusFrameContrast,
                         ::testing::Values(ThemeModeProvider::ThemeMode::Light, ThemeModeProvider::ThemeMode::Dark),
                         [](const auto &info) {
                             return info.param == ThemeModeProvider::ThemeMode::Light ? "Light" : "Dark";
                         });

} // namespace

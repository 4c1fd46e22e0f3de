#include "app/AppRouter.h"
#include "app/NavigationMgr.h"
#include "app/ThemeModeProvider.h"
#include "support/ScopedNavigation.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitFor;

namespace {

class MainShellScreen : public ::testing::Test
{
protected:
    testsupport::ScopedNavigation navigation;
    testsupport::ScreenTester screen;

    void SetUp() override
    {
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
        ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("HomeDashboardView")); }));
    }

    bool shown(const QString &objectName) const
    {
        QQuickItem *item = screen.findItem(objectName);
        return item && item->isVisible() && item->opacity() > 0 && item->width() > 0;
    }
    void resize(int w, int h)
    {
        screen.window()->resize(w, h);
        ASSERT_TRUE(waitFor([&] {
            auto *shell = screen.findItem(QStringLiteral("MainAuthenticatedAppShell"));
            return shell && int(shell->width()) == w && int(shell->height()) == h;
        }));
    }
};

struct LayoutCase
{
    int width;
    int height;
    bool rail;
    bool extended;
};

TEST_F(MainShellScreen, TheWindowShapeChoosesBarOrRail)
{
    const LayoutCase cases[] = {
        {800, 600, true, false}, {1300, 800, true, true}, {599, 800, false, false}, {800, 1000, false, false}};
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        resize(c.width, c.height);
        EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("sideRail")) == c.rail; }));
        EXPECT_EQ(shown(QStringLiteral("bottomBar")), !c.rail);
        auto *shell = screen.findItem(QStringLiteral("MainAuthenticatedAppShell"));
        EXPECT_EQ(shell->property("railExtended").toBool(), c.extended);
        // The three destinations, wherever they are.
        for (const char *key : {"home", "notifications", "profile"})
            EXPECT_TRUE(shown(QString::fromLatin1(key))) << key;
    }
}

TEST_F(MainShellScreen, ReselectingADestinationReturnsItsBranchToItsFirstLocation)
{
    navigation.mgr().goToPath(QStringLiteral("/home/room/r1"));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("RoomDetailsView")); }));
    ASSERT_TRUE(screen.click(QStringLiteral("notifications")));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("ActiveNotificationsView")); }));
    ASSERT_TRUE(screen.click(QStringLiteral("home")));
    ASSERT_TRUE(waitFor([&] { return shown(QStringLiteral("RoomDetailsView")); }));
    ASSERT_TRUE(screen.click(QStringLiteral("home")));
    EXPECT_TRUE(waitFor([&] { return navigation.router().location() == QStringLiteral("/home"); }));
    EXPECT_TRUE(waitFor([&] { return shown(QStringLiteral("HomeDashboardView")); }));
}

TEST_F(MainShellScreen, CtrlMTogglesTheDrawerWhichRaisesACodeAlert)
{
    auto *drawer = screen.find(QStringLiteral("rightDrawer"));
    ASSERT_NE(drawer, nullptr);
    QTest::keyClick(screen.window(), Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return drawer->property("opened").toBool(); }));
    QTest::keyClick(screen.window(), Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return !drawer->property("visible").toBool(); }));

    QTest::keyClick(screen.window(), Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&] { return drawer->property("opened").toBool(); }));
    ASSERT_TRUE(screen.click(QStringLiteral("newCodeAlertEntry")));
    EXPECT_TRUE(waitFor([&] { return navigation.router().location() == QStringLiteral("/codealert"); }));
    EXPECT_TRUE(waitFor([&] { return !drawer->property("visible").toBool(); }));
}

} // namespace

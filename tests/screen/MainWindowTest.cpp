/*
 * Loads the application's root QML with just a navigation scope around it and checks the root
 * object's name, the window's minimum size and that a frame renders.
 */
#include <gtest/gtest.h>

#include "support/ScopedNavigation.h"
#include "support/ScreenTester.h"

TEST(MainWindow, LoadsAndRendersOffscreen)
{
    testsupport::ScopedNavigation navigation;
    testsupport::ScreenTester screen;
    ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
    ASSERT_NE(screen.window(), nullptr);
    EXPECT_EQ(screen.find(QStringLiteral("myApp")), screen.root());
    EXPECT_GE(screen.window()->minimumWidth(), 400);
    EXPECT_GE(screen.window()->minimumHeight(), 540);
    EXPECT_TRUE(screen.renderFrame());
}

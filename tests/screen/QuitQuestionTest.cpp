/*
 * Checks what follows when the main window is asked to close. With prevent-close off the window
 * closes at once; with it on, the close brings up a question, where No or Escape keeps the window
 * and Yes hides it and calls the quit handler. The fixture puts a counter in place of that
 * handler. The window manager is a singleton that outlives each test, so TearDown clears its flag,
 * window and handler.
 */
#include "app/window/DesktopWindowMgr.h"
#include "support/ScopedNavigation.h"
#include "support/ScreenTester.h"

#include <QCoroTask>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class QuitQuestionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mgr.setQuitHandler([this] { ++quits; });
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
        // The fixture attaches no window itself, so this shows that loading the page has done it.
        ASSERT_EQ(mgr.window(), screen.window());
    }
    void TearDown() override
    {
        // Must come before the close below, which would otherwise bring up the question again.
        QCoro::waitFor(mgr.setPreventClose(false));
        // Closed, not just destroyed: Qt 6.4 fails destroying a window whose
        // modal popup is still open.
        screen.window()->close();
        // The manager lives on, so it must not keep a window about to be destroyed or a handler
        // that captures this fixture.
        mgr.attachWindow(nullptr);
        mgr.setQuitHandler([] {});
    }

    bool dialogVisible()
    {
        auto *dialog = screen.find(QStringLiteral("quitQuestionDialog"));
        return dialog && dialog->property("visible").toBool();
    }
    // Also waits for the fade to end, so that the click or key that follows meets a dialog at
    // rest.
    bool waitForDialog(bool visible)
    {
        return QTest::qWaitFor([&] { return dialogVisible() == visible && !isAnimating(); });
    }
    // An opacity of 0.4 counts as moving; exactly 0 or 1, or no dialog at all, does not.
    bool isAnimating()
    {
        auto *dialog = screen.find(QStringLiteral("quitQuestionDialog"));
        return dialog && dialog->property("opacity").toReal() > 0 && dialog->property("opacity").toReal() < 1;
    }

    // Declared before screen, so it is in place when the page loads and goes after it.
    testsupport::ScopedNavigation navigation{false};
    DesktopWindowMgr &mgr = DesktopWindowMgr::instance();
    testsupport::ScreenTester screen;
    int quits = 0;
};

TEST_F(QuitQuestionTest, SignedOutTheWindowClosesWithoutAQuestion)
{
    screen.window()->close();
    EXPECT_FALSE(screen.window()->isVisible());
    EXPECT_FALSE(dialogVisible());
    // A plain close does not pass through the quit handler.
    EXPECT_EQ(quits, 0);
}

TEST_F(QuitQuestionTest, SignedInTheQuestionComesOnceNoStaysAndYesQuits)
{
    QCoro::waitFor(mgr.setPreventClose(true));
    screen.window()->close();
    ASSERT_TRUE(waitForDialog(true));
    EXPECT_TRUE(screen.window()->isVisible());
    EXPECT_EQ(screen.find(QStringLiteral("quitQuestionTitle"))->property("text").toString(),
              QStringLiteral("Do you really want to quit without logging off?"));

    // A second close while the question is open asks nothing more.
    screen.window()->close();
    EXPECT_TRUE(dialogVisible());

    ASSERT_TRUE(screen.click(QStringLiteral("quitNoButton")));
    ASSERT_TRUE(waitForDialog(false));
    EXPECT_TRUE(screen.window()->isVisible());
    // No leaves prevent-close on, which is why the next close asks again.
    EXPECT_TRUE(mgr.isPreventClose());
    EXPECT_EQ(quits, 0);

    screen.window()->close();
    ASSERT_TRUE(waitForDialog(true));
    ASSERT_TRUE(screen.click(QStringLiteral("quitYesButton")));
    // The quit may follow the click with a delay, so the counter is awaited before the flag and
    // the window are checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return quits == 1; }));
    EXPECT_FALSE(mgr.isPreventClose());
    EXPECT_FALSE(screen.window()->isVisible());
}

TEST_F(QuitQuestionTest, EscapeAnswersNo)
{
    QCoro::waitFor(mgr.setPreventClose(true));
    screen.window()->close();
    ASSERT_TRUE(waitForDialog(true));
    QTest::keyClick(screen.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitForDialog(false));

    // The question can be asked again afterwards.
    screen.window()->close();
    EXPECT_TRUE(waitForDialog(true));
    EXPECT_EQ(quits, 0);
}

} // namespace

/*
 * Drives the window manager with real windows: the set-up they get, the refusal of a close, and
 * the question that leads to quitting. The manager is one instance for the whole process, so the
 * fixture resets its window, prevention and quit handler around each test. A close request travels
 * from the window to the manager, which refuses it and signals it, and from there to the mixin,
 * whose answer keeps the session or ends it.
 */
#include "app/window/DesktopWindowMgr.h"
#include "app/window/PreventCloseWindowMixin.h"

#include <QCoroTask>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DesktopWindowMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Counts quits instead of ending the test process.
        mgr.setQuitHandler([this] { ++quits; });
        QCoro::waitFor(mgr.setPreventClose(false));
    }
    void TearDown() override
    {
        mgr.attachWindow(nullptr);
        QCoro::waitFor(mgr.setPreventClose(false));
        // The earlier handler holds a pointer to this fixture, which is about to be destroyed,
        // while the manager lives on.
        mgr.setQuitHandler([] {});
    }

    void show(QQuickWindow &window)
    {
        window.resize(800, 600);
        mgr.attachWindow(&window);
        window.show();
        // Waits until the window is really on screen, because the tests read isVisible after a
        // close.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    DesktopWindowMgr &mgr = DesktopWindowMgr::instance();
    int quits = 0;
};

TEST_F(DesktopWindowMgrTest, SetUpBringsTheWindowToNormalWithItsMinimumSizeAndOnTop)
{
    for (const Qt::WindowState state : {Qt::WindowMaximized, Qt::WindowMinimized, Qt::WindowFullScreen}) {
        QQuickWindow window;
        window.setWindowStates(state);
        mgr.attachWindow(&window);
        QCoro::waitFor(mgr.init());
        EXPECT_EQ(window.windowStates(), Qt::WindowNoState) << state;
        EXPECT_EQ(window.minimumSize(), QSize(400, 540));
        EXPECT_TRUE(window.flags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(window.isVisible()) << "the set-up does not show the window";
    }

    // A window that comes after init gets the same set-up.
    QQuickWindow later;
    // No init call is made here: the one in the loop already ran, so attaching is enough.
    mgr.attachWindow(&later);
    EXPECT_EQ(later.minimumSize(), QSize(400, 540));
    EXPECT_TRUE(later.flags() & Qt::WindowStaysOnTopHint);
}

TEST_F(DesktopWindowMgrTest, CloseIsRefusedAndReportedOnlyWhilePreventionIsOn)
{
    QQuickWindow window;
    show(window);
    QSignalSpy requests(&mgr, &DesktopWindowMgr::closeRequested);

    QCoro::waitFor(mgr.setPreventClose(true));
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(requests.size(), 1);

    QCoro::waitFor(mgr.setPreventClose(false));
    // The request count stays at 1: an allowed close sends no signal, and by itself it does not
    // quit.
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(requests.size(), 1);
    EXPECT_EQ(quits, 0);
}

TEST_F(DesktopWindowMgrTest, QuestionOpensOnceNoKeepsTheSessionYesQuits)
{
    QQuickWindow window;
    show(window);
    PreventCloseWindowMixin mixin;
    QCoro::waitFor(mgr.setPreventClose(true));

    window.close();
    // A second close while the question is open must not open another one.
    window.close();
    EXPECT_TRUE(mixin.questionOpen());
    EXPECT_TRUE(window.isVisible());

    mixin.answerNo();
    EXPECT_FALSE(mixin.questionOpen());
    EXPECT_TRUE(mgr.isPreventClose());
    EXPECT_TRUE(window.isVisible());

    window.close();
    ASSERT_TRUE(mixin.questionOpen());
    mixin.answerYes();
    // Quitting may follow the answer only after the event loop has run, so the test waits for it.
    // Prevention has to be off by then, or the window would refuse its own close.
    EXPECT_TRUE(QTest::qWaitFor([&] { return quits == 1; }));
    EXPECT_FALSE(mgr.isPreventClose());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(DesktopWindowMgrTest, WithoutPreventionNoQuestionIsAsked)
{
    QQuickWindow window;
    show(window);
    PreventCloseWindowMixin mixin;
    window.close();
    EXPECT_FALSE(mixin.questionOpen());
    EXPECT_FALSE(window.isVisible());
}

} // namespace

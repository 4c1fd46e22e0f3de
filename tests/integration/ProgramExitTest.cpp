#include "startup/ProgramExit.h"
#include "app/window/DesktopWindowMgr.h"
#include "app/window/PreventCloseWindowMixin.h"
#include "core/Completer.h"
#include "core/ServiceLocator.h"
#include "support/RecordingLogger.h"
#include "support/WaitFor.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using testsupport::waitFor;

// ProgramExit with a session whose stop the test ends, and an event loop
// end that is only recorded.
class ProgramExitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ServiceLocator::reset();
        ServiceLocator::registerSingleton<Logger>(logger);
        exit.resetForTests();
        exit.setStopSession([this]() -> QCoro::Task<void> {
            events << QStringLiteral("stop");
            const auto held = stopped;
            co_await held->future();
            events << QStringLiteral("stopped");
        });
        exit.setWithdrawToasts([this]() -> QCoro::Task<void> {
            events << QStringLiteral("withdraw");
            const auto held = withdrawn;
            co_await held->future();
        });
        withdrawn->complete(true);
        exit.setExit([this](int status) { events << QStringLiteral("exit %1").arg(status); });
        exit.install();
    }
    void TearDown() override
    {
        stopped->complete(true);
        DesktopWindowMgr::instance().attachWindow(nullptr);
        QCoro::waitFor(DesktopWindowMgr::instance().setPreventClose(false));
        ServiceLocator::reset();
    }

    ProgramExit &exit = ProgramExit::instance();
    std::shared_ptr<testsupport::RecordingLogger> logger = std::make_shared<testsupport::RecordingLogger>();
    std::shared_ptr<Completer<bool>> stopped = std::make_shared<Completer<bool>>();
    // Replaced by a test whose notification server does not answer.
    std::shared_ptr<Completer<bool>> withdrawn = std::make_shared<Completer<bool>>();
    QStringList events;
};

// "Yes" to the quit question closes the window at once, but the loop ends
// only after the session has stopped; a second way out meanwhile changes
// nothing.
TEST_F(ProgramExitTest, TheQuitQuestionsYesStopsTheSessionBeforeTheLoopEnds)
{
    QQuickWindow window;
    window.resize(800, 600);
    DesktopWindowMgr::instance().attachWindow(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoro::waitFor(DesktopWindowMgr::instance().setPreventClose(true));
    PreventCloseWindowMixin mixin;
    window.close();
    ASSERT_TRUE(mixin.questionOpen());
    EXPECT_TRUE(window.isVisible());

    mixin.answerYes();
    ASSERT_TRUE(waitFor([&] { return events == QStringList{"stop"}; })) << events.join(", ").toStdString();
    EXPECT_FALSE(window.isVisible()) << "the window goes at once";
    exit.quit(3);
    QTest::qWait(50);
    EXPECT_EQ(events, QStringList{"stop"}) << "the loop must outlive the stop";

    stopped->complete(true);
    EXPECT_TRUE(waitFor([&] { return events == QStringList({"stop", "stopped", "withdraw", "exit 0"}); }))
        << events.join(", ").toStdString();
}

// Signed out, the window's close button closes the window; the program ends
// through the same stop. The toolkit tells of the last window only while its
// event loop runs.
TEST_F(ProgramExitTest, TheLastWindowClosingEndsTheProgramThroughTheStop)
{
    QQuickWindow window;
    window.resize(800, 600);
    DesktopWindowMgr::instance().attachWindow(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    exit.setExit([this](int status) {
        events << QStringLiteral("exit %1").arg(status);
        QCoreApplication::exit(status);
    });
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    QTimer::singleShot(300, [this] { stopped->complete(true); });
    QTimer::singleShot(20000, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(events, QStringList({"stop", "stopped", "withdraw", "exit 0"}));
}

// A pipeline that never finishes its stop does not keep the process.
TEST_F(ProgramExitTest, AStopThatHangsEndsTheProgramAfterItsLimit)
{
    QElapsedTimer elapsed;
    elapsed.start();
    exit.quit(0);
    ASSERT_TRUE(waitFor([&] { return events.endsWith(QStringLiteral("exit 0")); }, ProgramExit::stopLimitMs * 3));
    EXPECT_GE(elapsed.elapsed(), ProgramExit::stopLimitMs * 9 / 10);
    EXPECT_EQ(events, QStringList({"stop", "withdraw", "exit 0"})) << "the toasts go all the same";
}

// A notification server that does not answer the withdrawal of the toasts
// does not keep the process either: the calls are out, the next start
// withdraws what is left.
TEST_F(ProgramExitTest, AWithdrawalOfTheToastsThatHangsEndsTheProgramAfterItsLimit)
{
    withdrawn = std::make_shared<Completer<bool>>();
    stopped->complete(true);
    QElapsedTimer elapsed;
    elapsed.start();
    exit.quit(0);
    ASSERT_TRUE(waitFor([&] { return events.endsWith(QStringLiteral("exit 0")); }, ProgramExit::withdrawLimitMs * 5));
    EXPECT_GE(elapsed.elapsed(), ProgramExit::withdrawLimitMs * 9 / 10);
    EXPECT_EQ(events, QStringList({"stop", "stopped", "withdraw", "exit 0"}));
    withdrawn->complete(true);
}

// The desktop session is over when its bus goes away: the program ends.
TEST_F(ProgramExitTest, TheEndOfTheSessionBusEndsTheProgram)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(daemon.waitForStarted(5000));
    ASSERT_TRUE(waitFor([&] { return daemon.canReadLine(); }, 10000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("program-exit-test"));
        ASSERT_TRUE(bus.isConnected()) << bus.lastError().message().toStdString();
        exit.watchBus(bus);
    }
    QTest::qWait(100);
    EXPECT_TRUE(events.isEmpty());

    daemon.terminate();
    ASSERT_TRUE(daemon.waitForFinished(5000));
    EXPECT_TRUE(waitFor([&] { return events == QStringList{"stop"}; }, 10000)) << events.join(", ").toStdString();
    stopped->complete(true);
    EXPECT_TRUE(waitFor([&] { return events.endsWith(QStringLiteral("exit 0")); }));
    QDBusConnection::disconnectFromBus(QStringLiteral("program-exit-test"));
}

} // namespace

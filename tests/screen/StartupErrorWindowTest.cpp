/*
 * Opens the startup error window on its own, checks that the detail it is given reaches the screen
 * unaltered, and that its close button hides the window.
 */
#include "support/ScreenTester.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

TEST(StartupErrorWindow, ShowsWhatFailedAsPlainTextAndCloses)
{
    testsupport::ScreenTester screen;
    // The bold tags give the format check below its point: rich text would hide them while the
    // text property still matched.
    const QString detail = QStringLiteral("Cannot read the session: <b>keyring</b> locked");
    ASSERT_TRUE(screen.load(QStringLiteral("screens/root/StartupErrorWindow.qml"), {{QStringLiteral("detail"), detail}}))
        << screen.errors().toStdString();

    EXPECT_EQ(screen.findItem(QStringLiteral("startupErrorTitle"))->property("text").toString(),
              QStringLiteral("Korimba could not start"));
    QQuickItem *shown = screen.findItem(QStringLiteral("startupErrorDetail"));
    EXPECT_EQ(shown->property("text").toString(), detail);
    EXPECT_EQ(shown->property("textFormat").toInt(), int(Qt::PlainText));

    ASSERT_TRUE(screen.click(QStringLiteral("startupErrorClose")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen.window()->isVisible(); }));
}

/*
 * Runs the loading alert dialog inside the program's real root window, from the call that shows it
 * to the route left behind. Each test opens the dialog over the system status page, waits for its
 * confirm button, clicks, and then checks that the dialog object is gone and which page remains.
 * The confirm action is held open by a Completer, so the state in between can be looked at for as
 * long as needed.
 */
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "core/Completer.h"
#include "screens/widgets/LoadingAlertDialogVM.h"
#include "support/QtPrinters.h"
#include "support/ScopedNavigation.h"
#include "support/ScreenTester.h"
#include "support/WaitFor.h"

#include <QQuickItem>
#include <gtest/gtest.h>

using testsupport::waitFor;

namespace {

class LoadingAlertDialogScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen.load(QStringLiteral("screens/root/MyApp.qml"))) << screen.errors().toStdString();
        // Puts a page above /home, so that closing just the dialog (/systemstatus) can be told
        // from closing the page with it (/home).
        navigation.mgr().goToSystemStatus();
    }
    void TearDown() override { screen.window()->close(); }

    // False for an item that is missing as well as for one that is hidden.
    bool shown(const char *objectName) const
    {
        QQuickItem *item = screen.findItem(QString::fromLatin1(objectName));
        return item && item->isVisible();
    }
    // A missing object gives an invalid QVariant, which reads as "" or false. A check for false
    // therefore needs the object to be known to exist, as after the wait for the confirm button.
    QVariant property(const char *objectName, const char *name) const
    {
        QObject *object = screen.find(QString::fromLatin1(objectName));
        return object ? object->property(name) : QVariant();
    }

    // Declared before screen, so it is there before the window loads and outlives it.
    testsupport::ScopedNavigation navigation;
    testsupport::ScreenTester screen;
};

TEST_F(LoadingAlertDialogScreen, confirmShowsProgressThenClosesTheDialogAndThePage)
{
    // The action suspends on this until complete is called. It is captured by reference and must
    // live until the action has ended.
    Completer<NetworkResponse<void>> answer;
    LoadingAlertDialogVM::show({.title = QStringLiteral("Delete profile"),
                                .onConfirm = [&]() -> QCoro::Task<NetworkResponse<void>> {
                                    co_return co_await answer.future();
                                },
                                .contentText = QStringLiteral("Delete \"Night shift\"?"),
                                .confirmText = QStringLiteral("Delete"),
                                .confirmTextStyle = LoadingAlertDialogVM::ConfirmTextStyle::Error,
                                .popPageAfterSuccess = true});
    ASSERT_TRUE(waitFor([&] { return shown("alertDialogConfirmButton"); }));
    EXPECT_EQ(property("alertDialogTitle", "text").toString(), QStringLiteral("Delete profile"));
    EXPECT_EQ(property("alertDialogContentText", "text").toString(), QStringLiteral("Delete \"Night shift\"?"));
    EXPECT_EQ(property("alertDialogCancelButton", "text").toString(), QStringLiteral("Cancel"));
    EXPECT_EQ(property("alertDialogConfirmLabel", "text").toString(), QStringLiteral("Delete"));
    EXPECT_FALSE(shown("alertDialogProgress"));

    ASSERT_TRUE(screen.click(QStringLiteral("alertDialogConfirmButton")));
    EXPECT_TRUE(shown("alertDialogProgress"));
    // Confirm is locked while the action runs, so it cannot be started twice; Cancel stays usable.
    EXPECT_FALSE(property("alertDialogConfirmButton", "enabled").toBool());
    EXPECT_DOUBLE_EQ(property("alertDialogConfirmLabel", "opacity").toDouble(), 0.4);
    EXPECT_TRUE(property("alertDialogCancelButton", "enabled").toBool());

    // A successful answer closes the dialog and, through popPageAfterSuccess, the page under it.
    answer.complete(NetworkResponse<void>(true, 204));
    EXPECT_TRUE(waitFor([&] { return !screen.find(QStringLiteral("loadingAlertDialog")); }));
    EXPECT_EQ(navigation.router().location(), QStringLiteral("/home"));
}

TEST_F(LoadingAlertDialogScreen, withoutActionConfirmIsDisabledAndCancelCloses)
{
    // No onConfirm and no contentText: the confirm button is there but disabled, and the text is
    // not shown.
    LoadingAlertDialogVM::show({.title = QStringLiteral("Nothing to do"), .confirmText = QStringLiteral("OK")});
    ASSERT_TRUE(waitFor([&] { return shown("alertDialogConfirmButton"); }));
    EXPECT_FALSE(property("alertDialogConfirmButton", "enabled").toBool());
    EXPECT_FALSE(shown("alertDialogContentText"));

    ASSERT_TRUE(screen.click(QStringLiteral("alertDialogCancelButton")));
    EXPECT_TRUE(waitFor([&] { return !screen.find(QStringLiteral("loadingAlertDialog")); }));
    // Cancel takes away the dialog and leaves the page, unlike the confirmed case above.
    EXPECT_EQ(navigation.router().location(), QStringLiteral("/systemstatus"));
}

} // namespace

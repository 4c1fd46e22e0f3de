/*
 * Drives a confirmation dialog through real navigation, with actions that finish when the test
 * completes them. The fixture pushes a page, opens the dialog above it and collects snackbar
 * messages; each test confirms or cancels, completes the answer, flushes queued calls, and then
 * looks at the dialog count, the location and the messages. The flush is needed because the
 * dialog's reaction to an answer may arrive through the event loop.
 */
#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/PageStack.h"
#include "app/routing/RouteEntry.h"
#include "core/Completer.h"
#include "screens/widgets/LoadingAlertDialogVM.h"
#include "support/EventLoopFlush.h"
#include "support/QtPrinters.h"
#include "support/ScopedNavigation.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

// A dialog opened over a pushed page, with actions that end when the test
// says so, and the error messages they cause.
class LoadingAlertDialogFlow : public ::testing::Test
{
protected:
    // Starts on a pushed page, so that a page closed by the dialog shows as a return to "/home".
    void SetUp() override
    {
        navigation.mgr().goToSystemStatus();
        ASSERT_EQ(navigation.router().location(), QStringLiteral("/systemstatus"));
        subscription = SnackBarMessageHelper::instance().onSnackbar().listen(
            [this](const SnackbarMessage &m) { messages.push_back(m); });
    }

    // Fills in the common texts, shows the dialog and returns the view model of the topmost one,
    // or null if none was opened. Tests keep it in a QPointer, which turns null if closing deletes
    // the object.
    LoadingAlertDialogVM *open(LoadingAlertDialogVM::Options options)
    {
        options.title = QStringLiteral("Delete sound");
        options.confirmText = QStringLiteral("Delete");
        LoadingAlertDialogVM::show(std::move(options));
        const auto dialogs = navigation.router().rootStack()->dialogObjects();
        return dialogs.isEmpty() ? nullptr : qobject_cast<LoadingAlertDialogVM *>(qobject_cast<RouteEntry *>(dialogs.back())->viewModel());
    }
    // An action that stays suspended until the test completes network, which leaves time to look
    // at the busy state.
    LoadingAlertDialogVM::NetworkAction pendingNetwork()
    {
        return LoadingAlertDialogVM::networkAction([this]() -> QCoro::Task<NetworkResponse<QString>> {
            co_return co_await network.future();
        });
    }
    LoadingAlertDialogVM::ResultAction pendingResult()
    {
        return [this]() -> QCoro::Task<bool> { co_return co_await result.future(); };
    }
    int dialogCount() const { return navigation.router().rootStack()->dialogObjects().size(); }
    QString location() const { return navigation.router().location(); }

    testsupport::ScopedNavigation navigation;
    Completer<NetworkResponse<QString>> network;
    Completer<bool> result;
    std::vector<SnackbarMessage> messages;
    // Declared after messages and so destroyed before it; the listener writes into that vector.
    StreamSubscription subscription;
};

TEST_F(LoadingAlertDialogFlow, successfulNetworkActionClosesDialogAndPage)
{
    QPointer<LoadingAlertDialogVM> vm = open({.onConfirm = pendingNetwork(), .popPageAfterSuccess = true});
    ASSERT_TRUE(vm);
    EXPECT_EQ(vm->cancelText(), QStringLiteral("Cancel"));
    EXPECT_TRUE(vm->canConfirm());

    vm->confirm();
    // The action starts within confirm() and suspends at its first wait, so the dialog is already
    // busy here.
    EXPECT_TRUE(vm->isBusy());
    EXPECT_FALSE(vm->canConfirm());
    vm->confirm(); // ignored while busy

    network.complete(NetworkResponse<QString>(true, 200));
    testsupport::flushQueuedCalls();
    EXPECT_EQ(dialogCount(), 0);
    // Two things were closed: the dialog, and the page "/systemstatus" below it, as
    // popPageAfterSuccess asks.
    EXPECT_EQ(location(), QStringLiteral("/home"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(LoadingAlertDialogFlow, aSuccessAfterAPageWasPushedOverTheDialogLeavesThatPageShown)
{
    // Both forms: the network answer and the yes/no result.
    for (const bool networkForm : {true, false}) {
        SCOPED_TRACE(networkForm);
        // A new completer for each form. The action refers to it by reference, so it has to live
        // until the action has ended, which the flush below brings about.
        Completer<bool> done;
        LoadingAlertDialogVM::Options options{.popPageAfterSuccess = true};
        if (networkForm) {
            options.onConfirm = LoadingAlertDialogVM::networkAction([&]() -> QCoro::Task<NetworkResponse<QString>> {
                co_await done.future();
                co_return NetworkResponse<QString>(true, 200);
            });
        } else {
            options.onConfirmWithResult = [&]() -> QCoro::Task<bool> { co_return co_await done.future(); };
        }
        QPointer<LoadingAlertDialogVM> vm = open(std::move(options));
        vm->confirm();
        // An alert pushes its page over everything while the action runs.
        navigation.mgr().goToMyTopology();
        ASSERT_EQ(location(), QStringLiteral("/mytopology"));
        done.complete(true);
        testsupport::flushQueuedCalls();
        EXPECT_EQ(dialogCount(), 0);
        // popPageAfterSuccess is set, yet the page on top is not the dialog's own and must stay.
        EXPECT_EQ(location(), QStringLiteral("/mytopology"));
        // Going back proves that the page under the dialog was not removed unseen, and restores
        // the starting point for the second form.
        navigation.mgr().goBack();
        ASSERT_EQ(location(), QStringLiteral("/systemstatus"));
    }
}

TEST_F(LoadingAlertDialogFlow, failedNetworkActionTellsWhyAndStaysForAnotherTry)
{
    QPointer<LoadingAlertDialogVM> vm = open({.onConfirm = pendingNetwork(), .popPageAfterSuccess = true});
    vm->confirm();
    network.complete(NetworkResponse<QString>(false, 404, QStringLiteral("no such sound")));
    testsupport::flushQueuedCalls();

    // The view model must still exist, as a failure leaves the dialog open.
    ASSERT_TRUE(vm);
    EXPECT_TRUE(vm->isShown());
    EXPECT_FALSE(vm->isBusy());
    EXPECT_TRUE(vm->canConfirm());
    EXPECT_EQ(dialogCount(), 1);
    EXPECT_EQ(location(), QStringLiteral("/systemstatus"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].isError);
    // The text comes from the status code; the "no such sound" of the answer is not shown.
    EXPECT_EQ(messages[0].message, QStringLiteral("404: The requested resource was not found"));
}

TEST_F(LoadingAlertDialogFlow, cancelWhileRunningClosesAndTheLateAnswerDoesNothing)
{
    QPointer<LoadingAlertDialogVM> vm = open({.onConfirm = pendingNetwork(), .popPageAfterSuccess = true});
    vm->confirm();
    vm->cancel();
    EXPECT_EQ(dialogCount(), 0);
    // Cancelling closes the dialog alone; the page is popped on success, not here.
    EXPECT_EQ(location(), QStringLiteral("/systemstatus"));

    // A failure is used because it would normally produce a message, so the empty list below shows
    // that the late answer was ignored.
    network.complete(NetworkResponse<QString>(false, 503));
    testsupport::flushQueuedCalls();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(location(), QStringLiteral("/systemstatus"));
}

TEST_F(LoadingAlertDialogFlow, yesNoFormClosesOnlyOnYesAndSaysNothing)
{
    QPointer<LoadingAlertDialogVM> vm = open({.onConfirmWithResult = pendingResult()});
    vm->confirm();
    // A "no" ends the busy state and leaves the dialog open, without an error message.
    result.complete(false);
    testsupport::flushQueuedCalls();
    ASSERT_TRUE(vm);
    EXPECT_EQ(dialogCount(), 1);
    EXPECT_FALSE(vm->isBusy());

    // The fixture's result has already been completed with false, so the second dialog needs a
    // completer of its own. The first dialog stays open beneath it.
    Completer<bool> yes;
    // A second try with a fresh answer.
    QPointer<LoadingAlertDialogVM> second = open({.onConfirmWithResult = [&]() -> QCoro::Task<bool> {
        co_return co_await yes.future();
    }});
    second->confirm();
    yes.complete(true);
    testsupport::flushQueuedCalls();
    EXPECT_EQ(dialogCount(), 1); // only the second dialog went
    // The remaining dialog is the first one, so the success closed the dialog it belonged to.
    EXPECT_TRUE(vm && vm->isShown());
    EXPECT_EQ(location(), QStringLiteral("/systemstatus"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(LoadingAlertDialogFlow, withoutActionsConfirmIsDisabled)
{
    QPointer<LoadingAlertDialogVM> vm = open({.cancelText = QStringLiteral("Keep")});
    EXPECT_FALSE(vm->canConfirm());
    // Called despite the disabled state: confirm() has to check for itself and not rely on a
    // disabled button.
    vm->confirm();
    EXPECT_FALSE(vm->isBusy());
    EXPECT_EQ(vm->cancelText(), QStringLiteral("Keep"));
}

} // namespace

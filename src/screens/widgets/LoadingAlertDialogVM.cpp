/*
 * Opens a confirmation dialog through the router, runs its asynchronous action and closes it on
 * success. show opens the page first and then hands the view model its own entry and the one
 * underneath, which _close and _exit later work on. confirm starts a coroutine that can outlast
 * the dialog, so after its await it touches members only if the object still exists and is not
 * disposed. Cancelling and success both end in _close.
 */
#include "screens/widgets/LoadingAlertDialogVM.h"

#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/RouteEntry.h"
#include "core/LocalizationInitializer.h"

RoutePage LoadingAlertDialogVM::route(Options options)
{
    return RoutePage::withViewModel(QStringLiteral("LoadingAlertDialog"),
                                    RoutePage::qml(QStringLiteral("screens/widgets/LoadingAlertDialog.qml")),
                                    std::make_unique<LoadingAlertDialogVM>(std::move(options)));
}

void LoadingAlertDialogVM::show(Options options)
{
    AppRouter &router = NavigationMgr::instance().router();
    // Taken before the dialog opens, while the top is still the page underneath.
    RouteEntry *opener = router.topEntry();
    RouteEntry *entry = router.openDialog(route(std::move(options)));
    if (auto *vm = qobject_cast<LoadingAlertDialogVM *>(entry->viewModel()))
        vm->setEntry(entry, opener);
}

LoadingAlertDialogVM::LoadingAlertDialogVM(Options options, QObject *parent)
    : QObject(parent), _options(std::move(options))
{
}

LoadingAlertDialogVM::~LoadingAlertDialogVM() = default;

QUrl LoadingAlertDialogVM::contentComponent() const
{
    return _options.contentComponent.isEmpty() ? QUrl() : RoutePage::qml(_options.contentComponent);
}

QString LoadingAlertDialogVM::cancelText() const
{
    // Only an unset option falls back to the localized text; a cancel text set to an empty string
    // stays empty.
    return _options.cancelText.value_or(LocalizationInitializer::instance().appStrings().cancel());
}

bool LoadingAlertDialogVM::canConfirm() const
{
    // False while busy, so a second press during a running action is dropped in confirm.
    return !_isBusy.value() && (_options.onConfirm || _options.onConfirmWithResult);
}

void LoadingAlertDialogVM::setEntry(RouteEntry *entry, RouteEntry *opener)
{
    _entry = entry;
    _opener = opener;
}

void LoadingAlertDialogVM::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    _isBusy.dispose();
}

void LoadingAlertDialogVM::cancel()
{
    _close();
}

void LoadingAlertDialogVM::confirm()
{
    if (_disposed || !canConfirm())
        return;
    // A QCoro task starts at once and runs on when its handle is dropped, so the busy state is
    // already set when this returns.
    _runConfirm();
}

QCoro::Task<> LoadingAlertDialogVM::_runConfirm()
{
    QPointer<LoadingAlertDialogVM> self(this);
    _isBusy.setValue(true);
    if (_options.onConfirm) {
        // The action is held by this frame: the dialog may go before it ends.
        const NetworkAction action = _options.onConfirm;
        const NetworkResponse<void> response = co_await action();
        // The pointer is tested first, since a deleted object has no flag to read; the flag covers
        // a dialog closed but not yet deleted.
        if (!self || self->_disposed)
            co_return;
        _isBusy.setValue(false);
        SnackBarMessageHelper::instance().handleNetworkResponse(response);
        if (response.success)
            _exit();
        co_return;
    }
    // Copied into the frame for the same reason as the network action.
    const ResultAction action = _options.onConfirmWithResult;
    const bool result = co_await action();
    if (!self || self->_disposed)
        co_return;
    // Cleared before _exit, after which this object may no longer exist.
    _isBusy.setValue(false);
    if (result)
        _exit();
}

void LoadingAlertDialogVM::_close()
{
    if (_disposed)
        return;
    // Leaving the entry disposes this view model (and may delete it).
    if (_entry) {
        NavigationMgr::instance().router().dismissDialog(_entry);
        return;
    }
    // With no entry to dismiss, the disposed flag is set here, so a second _close returns early
    // instead of going back twice.
    dispose();
    NavigationMgr::instance().goBack(false);
}

void LoadingAlertDialogVM::_exit()
{
    // Both are copied to locals because _close may delete this object; nothing below it may read a
    // member.
    const bool popPage = _options.popPageAfterSuccess;
    const QPointer<RouteEntry> opener = _opener;
    _close();
    // Only the page the dialog was opened over, and only while it is on top:
    // a page pushed over the dialog meanwhile stays.
    if (popPage && opener && NavigationMgr::instance().router().topEntry() == opener)
        NavigationMgr::instance().goBack(false);
}

/*
 * Runs a dialog that takes a name and hands it to an action given by the caller. show gives the
 * view model to a page, opens it and stores the router's entry, which _close later needs to
 * dismiss the dialog. confirm starts _run, which holds the busy flag while the action is awaited
 * and closes only on success.
 */
#include "screens/profiles/AddRoleDialogVM.h"

#include "app/messages/SnackBarMessageHelper.h"
#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/RouteEntry.h"
#include "app/routing/RoutePage.h"

#include <QPointer>

void AddRoleDialogVM::show(AddAction add)
{
    RoutePage page = RoutePage::withViewModel(QStringLiteral("AddRoleDialog"),
                                              RoutePage::qml(QStringLiteral("screens/profiles/AddRoleDialog.qml")),
                                              std::make_unique<AddRoleDialogVM>(std::move(add)));
    RouteEntry *entry = NavigationMgr::instance().router().openDialog(std::move(page));
    if (auto *vm = qobject_cast<AddRoleDialogVM *>(entry->viewModel()))
        vm->_entry = entry;
}

AddRoleDialogVM::AddRoleDialogVM(AddAction add, QObject *parent) : QObject(parent), _add(std::move(add)) {}

void AddRoleDialogVM::setText(const QString &text)
{
    if (text == _text)
        return;
    _text = text;
    emit changed();
}

bool AddRoleDialogVM::nameIsOnlyDots() const
{
    const QString name = _text.trimmed();
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (c != QLatin1Char('.'))
            return false;
    }
    return true;
}

void AddRoleDialogVM::cancel()
{
    _close();
}

void AddRoleDialogVM::confirm()
{
    if (_disposed || !canConfirm())
        return;
    _run(_text.trimmed());
}

QCoro::Task<> AddRoleDialogVM::_run(QString name)
{
    QPointer<AddRoleDialogVM> self(this);
    _busy = true;
    emit changed();
    // A local copy keeps the callable alive while it is awaited, even if the dialog is destroyed
    // meanwhile.
    const AddAction add = _add;
    const NetworkResponse<void> response = co_await add(std::move(name));
    if (!self || _disposed)
        co_return;
    _busy = false;
    emit changed();
    SnackBarMessageHelper::instance().handleNetworkResponse(response);
    if (response.success)
        _close();
}

void AddRoleDialogVM::_close()
{
    if (_disposed)
        return;
    if (_entry) {
        NavigationMgr::instance().router().dismissDialog(_entry);
        return;
    }
    // Without an entry there is no dialog to dismiss, so the flag alone ends the view model's
    // work.
    _disposed = true;
}

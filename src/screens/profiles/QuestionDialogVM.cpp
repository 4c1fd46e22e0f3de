/*
 * Shows a question as a dialog and runs at most one answer. A chosen answer closes the dialog and
 * then runs its action; a dialog disposed of without an answer runs onDismiss instead.
 */
#include "screens/profiles/QuestionDialogVM.h"

#include "app/routing/AppRouter.h"
#include "app/routing/NavigationMgr.h"
#include "app/routing/RouteEntry.h"
#include "app/routing/RoutePage.h"

#include <QPointer>

void QuestionDialogVM::show(Options options)
{
    RoutePage page = RoutePage::withViewModel(QStringLiteral("QuestionDialog"),
                                              RoutePage::qml(QStringLiteral("screens/profiles/QuestionDialog.qml")),
                                              std::make_unique<QuestionDialogVM>(std::move(options)));
    RouteEntry *entry = NavigationMgr::instance().router().openDialog(std::move(page));
    if (auto *vm = qobject_cast<QuestionDialogVM *>(entry->viewModel()))
        vm->_entry = entry;
}

QuestionDialogVM::QuestionDialogVM(Options options, QObject *parent) : QObject(parent), _options(std::move(options)) {}

void QuestionDialogVM::_answer(const std::function<void()> &chosen)
{
    if (_answered || _disposed)
        return;
    // Set before closing, so that a dispose set off by the dismissal does not run onDismiss as
    // well.
    _answered = true;
    // Closing may delete this object: keep the action.
    const std::function<void()> action = chosen;
    if (_entry)
        NavigationMgr::instance().router().dismissDialog(_entry);
    if (action)
        action();
}

void QuestionDialogVM::dispose()
{
    if (_disposed)
        return;
    _disposed = true;
    if (!_answered && _options.onDismiss) {
        // Copied so that the callback stays alive even if running it destroys this object.
        const auto dismiss = _options.onDismiss;
        dismiss();
    }
}

/*
 * Leads a text from its read-only form through the input and a save back again. Values published
 * by the owner flow into the shown text, the input and _lastSavedText; a save compares the input
 * with _lastSavedText and runs the owner's action only if they differ.
 */
#include "screens/widgets/EditableTextWithSaveController.h"

#include <QPointer>

EditableTextWithSaveController::EditableTextWithSaveController(MyValueNotifier<QString> &text, SaveAction onSave,
                                                               QObject *parent)
    : QObject(parent), _onSave(std::move(onSave))
{
    _onTextPublished(text.value());
    text.addListener(this, [this, notifier = &text] { _onTextPublished(notifier->value()); });
}

EditableTextWithSaveController::~EditableTextWithSaveController() = default;

void EditableTextWithSaveController::_onTextPublished(const QString &value)
{
    // Runs in every mode, so a value published during an edit replaces what was typed.
    _text.setValue(value);
    _lastSavedText = value;
    _setInputText(value);
}

void EditableTextWithSaveController::setInputText(const QString &text)
{
    if (mode() != Mode::Edit)
        return;
    _setInputText(text);
}

void EditableTextWithSaveController::_setInputText(const QString &text)
{
    _inputText.setValue(text);
}

void EditableTextWithSaveController::edit()
{
    if (mode() == Mode::Normal)
        _mode.setValue(Mode::Edit);
}

void EditableTextWithSaveController::save()
{
    if (mode() != Mode::Edit)
        return;
    _save();
}

QCoro::Task<> EditableTextWithSaveController::_save()
{
    QPointer<EditableTextWithSaveController> self(this);
    // Set before the action is awaited, so that typing and a second save are refused meanwhile.
    _mode.setValue(Mode::EditAndLoading);
    const QString typed = _inputText.value();
    bool saved = true;
    if (typed != _lastSavedText && _onSave) {
        // Held by this frame: the owner may drop this controller meanwhile.
        const SaveAction action = _onSave;
        saved = co_await action(typed);
        if (!self)
            co_return;
    }
    if (saved) {
        // The shown text is not changed here; it follows when the owner publishes the new value.
        _lastSavedText = typed;
        _mode.setValue(Mode::Normal);
    } else {
        _mode.setValue(Mode::Edit);
    }
}

#pragma once

// Qt first: moc cannot read <concepts> before the Qt headers.
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/PropertyNotifier.h"

#include <functional>

// A text shown read-only that turns into an input with a save button. The
// owner holds the text: this never writes it, and every value the owner
// publishes resets the input. Saving an unchanged text succeeds at once;
// otherwise the owner's action decides, and a failure returns to the input
// with the typed text. The input is left only through a save.
class EditableTextWithSaveController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the owner's view model")
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
public:
    enum class Mode { Normal, Edit, EditAndLoading };
    Q_ENUM(Mode)

    // Answers whether the new text was stored.
    using SaveAction = std::function<QCoro::Task<bool>(QString)>;

    // `text` is the owner's and must outlive this controller's use of it: it
    // is read when it publishes.
    EditableTextWithSaveController(MyValueNotifier<QString> &text, SaveAction onSave, QObject *parent = nullptr);
    ~EditableTextWithSaveController() override;

    QString text() const { return _text.value(); }
    QString inputText() const { return _inputText.value(); }
    // Typing is taken only in the edit mode.
    void setInputText(const QString &text);
    Mode mode() const { return _mode.value(); }
    QString lastSavedText() const { return _lastSavedText; }

    // From the read-only form to the input.
    Q_INVOKABLE void edit();
    // The save button or Enter.
    Q_INVOKABLE void save();

signals:
    void textChanged();
    void inputTextChanged();
    void modeChanged();

private:
    void _onTextPublished(const QString &value);
    void _setInputText(const QString &text);
    QCoro::Task<> _save();

    SaveAction _onSave;
    PropertyNotifier<Mode> _mode{this, &EditableTextWithSaveController::modeChanged, Mode::Normal};
    PropertyNotifier<QString> _text{this, &EditableTextWithSaveController::textChanged, QString()};
    PropertyNotifier<QString> _inputText{this, &EditableTextWithSaveController::inputTextChanged, QString()};
    QString _lastSavedText;
};

#pragma once

#include <QObject>
#include <QQmlEngine>

class QQuickItem;

// Qt 6.4's own file dialog (the one shown where the desktop offers none)
// takes a typed file name only when its field loses the focus: until then
// Save stays disabled, or saves under the name shown before. This passes
// each edit of the name on as a finished one, so the dialog's file is what
// the field shows.
class FileDialogNames : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // Follows the name fields of the file dialogs open in the item's window.
    Q_INVOKABLE void followTypedNames(QQuickItem *inWindow);

private slots:
    void _nameEdited();
};

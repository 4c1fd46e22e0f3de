#pragma once

#include <QObject>
#include <QQmlEngine>

class QQuickItem;
class QQuickWindow;

// Mends Qt 6.4's own file dialog, the one shown where the desktop offers
// none, once it is open:
// - it takes a typed file name only when its field loses the focus (until
//   then Save stays disabled, or saves under the name shown before): each
//   edit is passed on as a finished one;
// - it neither dims nor blocks the page behind it, so it melts into a page
//   of its own colour: it is made modal;
// - without shadows its background, drawn through a shadow layer, does not
//   show: the layer is turned off.
class QtFileDialogs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // Mends the file dialogs open in the window, or in the item's window.
    Q_INVOKABLE void mendOpenDialogs(QObject *itemOrWindow);

private slots:
    void _nameEdited();

private:
    void _mend(QQuickWindow *window);
};

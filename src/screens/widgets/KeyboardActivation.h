#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// The keys no item of the window took, as a keyboard user expects them on
// a desktop: Enter (either) presses the focused button as Space does, and
// Escape closes the popup or dialog on top, or else presses the way back in
// view (an item with the property leavesOnEscape), as a click would.
class KeyboardActivation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
public:
    explicit KeyboardActivation(QObject *parent = nullptr);
    ~KeyboardActivation() override;

    QQuickWindow *window() const { return _window; }
    void setWindow(QQuickWindow *window);

signals:
    void windowChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool _pressFocusedButton();
    bool _leaveTopmost();

    QPointer<QQuickWindow> _window;
    QPointer<QQuickItem> _root;
};

#pragma once

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWindow>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

// The program's window: sets it up once (normal state, minimum size, always
// on top) and holds close prevention. While prevention is on, a close request
// does not close the window but is reported through closeRequested, whatever
// screen is shown; PreventCloseWindowMixin asks the user then.
class DesktopWindowMgr : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static constexpr QSize minimumSize{400, 540};

    static DesktopWindowMgr &instance();
    static DesktopWindowMgr *create(QQmlEngine *, QJSEngine *);

    // The set-up is applied to the root window as soon as there is one.
    QCoro::Task<void> init();

    QCoro::Task<void> setPreventClose(bool preventClose);
    bool isPreventClose() const { return _preventClose; }

    // The root window, given by the root screen once it exists.
    Q_INVOKABLE void attachWindow(QWindow *window);
    QWindow *window() const { return _window; }

    // Shows the window if hidden, restores it if minimised, raises it above
    // the windows that cover it and asks for the focus. False when there is
    // no window yet. Asked again within a frame (a burst of alerts without
    // toasts), a window still shown is left as it was brought.
    bool bringToFront();

    // Closes the window and ends the program, whatever close prevention says.
    void closeAndQuit();
    // Tests end something else than the process.
    void setQuitHandler(std::function<void()> quit);

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DesktopWindowMgr();

    void _applySetup();

    QPointer<QWindow> _window;
    bool _preventClose = false;
    bool _setupWanted = false;
    bool _quitting = false;
    std::function<void()> _quit;
    QElapsedTimer _broughtToFront;
};

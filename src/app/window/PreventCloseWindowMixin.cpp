/*
 * Turns a close request of the window into a question that the user answers with yes or no. A
 * request opens the question only while close prevention is on. "No" closes the question again;
 * "yes" starts a coroutine that lifts the prevention, waits for that to finish and then quits. Two
 * flags guard the order: one keeps a second request from opening the question twice, the other
 * makes both answers do nothing once quitting has begun.
 */
#include "app/window/PreventCloseWindowMixin.h"

#include "app/window/DesktopWindowMgr.h"

#include <QPointer>

PreventCloseWindowMixin::PreventCloseWindowMixin(QObject *parent) : QObject(parent)
{
    // With this object as the receiver, Qt drops the connection when it is destroyed, so the
    // window manager cannot call into a dead object.
    connect(&DesktopWindowMgr::instance(), &DesktopWindowMgr::closeRequested, this,
            &PreventCloseWindowMixin::onWindowClose);
}

void PreventCloseWindowMixin::onWindowClose()
{
    // Prevention is read at each request, not remembered, so switching it on or off takes effect
    // from the next close.
    if (!DesktopWindowMgr::instance().isPreventClose())
        return;
    if (_questionOpen)
        return;
    _setQuestionOpen(true);
}

void PreventCloseWindowMixin::answerNo()
{
    // After a "yes" the quit is under way and cannot be taken back, so a late "no" leaves the
    // question as it is.
    if (_quitting)
        return;
    _setQuestionOpen(false);
}

void PreventCloseWindowMixin::answerYes()
{
    // A "yes" counts only for an open question, and only once: a double click would otherwise
    // start two quits.
    if (!_questionOpen || _quitting)
        return;
    // Set before the coroutine starts, because its body runs at once up to the first wait. The
    // question itself stays open meanwhile.
    _quitting = true;
    _quit();
}

QCoro::Task<void> PreventCloseWindowMixin::_quit()
{
    // The object may be destroyed while the coroutine waits. The guarded pointer then turns null,
    // and the code after the wait reaches members only through it.
    QPointer<PreventCloseWindowMixin> self(this);
    // Prevention has to be off before the close below, so the wait must stay between the two
    // calls.
    co_await DesktopWindowMgr::instance().setPreventClose(false);
    // Ends the program even when the screen holding this is gone by now.
    DesktopWindowMgr::instance().closeAndQuit();
    if (self)
        self->_quitting = false;
}

void PreventCloseWindowMixin::_setQuestionOpen(bool open)
{
    // Setting the same value again emits nothing, so QML bindings are not re-evaluated for no
    // change.
    if (_questionOpen == open)
        return;
    // The field changes before the signal, so a handler that reads questionOpen sees the new
    // value.
    _questionOpen = open;
    emit questionOpenChanged();
}

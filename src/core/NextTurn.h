#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <coroutine>

// co_await NextTurn{}: resumes from the event loop, after the events already
// posted, so what they start (a request handed to the network stack, say)
// goes ahead of the work that follows.
struct NextTurn
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) const
    {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

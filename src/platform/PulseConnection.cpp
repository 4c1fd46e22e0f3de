/*
 * Keeps one libpulse context and turns its callbacks into results that coroutines can await. A
 * caller awaits connect(), starts an operation on context(), stores it in a Wait and passes that
 * to await(). The operation's callback then calls answer(), unless the time limit, a lost
 * connection or drop() calls fail() first. _pending only watches the waits, which the awaiting
 * coroutines own, and _alive tells a resumed coroutine whether this object still exists.
 */
#include "platform/PulseConnection.h"

#include <QTimer>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/operation.h>

PulseConnection::Wait::~Wait()
{
    _dropOperation(true);
}

void PulseConnection::Wait::answer()
{
    // The first outcome wins: a later timeout or drop() changes nothing.
    if (finished)
        return;
    finished = true;
    _dropOperation(false);
    _resumeLater(true);
}

void PulseConnection::Wait::fail(QString why)
{
    if (finished)
        return;
    finished = true;
    error = std::move(why);
    _dropOperation(true);
    _resumeLater(false);
}

void PulseConnection::Wait::_dropOperation(bool cancel)
{
    if (!operation)
        return;
    if (cancel)
        pa_operation_cancel(operation);
    pa_operation_unref(operation);
    operation = nullptr;
}

void PulseConnection::Wait::_resumeLater(bool answered)
{
    // The captured pointer keeps the wait alive until the event loop gets here, even if its other
    // owners let go.
    QTimer::singleShot(0, [self = shared_from_this(), answered] { self->done.complete(answered); });
}

PulseConnection::PulseConnection(QString serverAddress, int answerTimeoutMs)
    : _serverAddress(std::move(serverAddress)), _answerTimeoutMs(answerTimeoutMs)
{}

PulseConnection::~PulseConnection()
{
    // Expired before drop() fails the waits, so that coroutines resuming afterwards leave the
    // members alone.
    _alive.reset();
    drop();
}

bool PulseConnection::isReady() const
{
    return _context && pa_context_get_state(_context) == PA_CONTEXT_READY;
}

void PulseConnection::start()
{
    drop();
    _context = pa_context_new(_mainloop.api(), "Korimba");
    // _connecting stays null here, which connect() reports as a failure.
    if (!_context)
        return;
    pa_context_set_state_callback(
        _context, [](pa_context *, void *self) { static_cast<PulseConnection *>(self)->_onState(); }, this);
    // Made first: the connection may fail before pa_context_connect returns.
    _connecting = std::make_shared<Wait>();
    const QByteArray address = _serverAddress.toUtf8();
    const char *server = address.isEmpty() ? nullptr : address.constData();
    if (pa_context_connect(_context, server, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        _connecting->fail(lastError());
}

void PulseConnection::_onState()
{
    if (!_context)
        return;
    const auto state = pa_context_get_state(_context);
    if (state == PA_CONTEXT_READY && _connecting)
        _connecting->answer();
    if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
        // Its operations are cancelled without an answer.
        const QString why = lastError();
        if (_connecting)
            _connecting->fail(why);
        // fail() only queues the resumption, so no coroutine changes _pending during this loop.
        // The connecting wait may be listed here too; its second fail() does nothing.
        for (const auto &weak : _pending)
            if (auto wait = weak.lock())
                wait->fail(why);
    }
}

QCoro::Task<Outcome<>> PulseConnection::connect()
{
    if (isReady())
        co_return Outcome<>::success();
    // None yet, or one that failed or is still failing: a fresh attempt.
    if (!_connecting || _connecting->finished)
        start();
    if (!_connecting)
        co_return Outcome<>::failure(QStringLiteral("Cannot make a sound server connection"));
    const auto connecting = _connecting;
    const std::weak_ptr<bool> alive = _alive;
    auto connected = co_await await(connecting);
    if (alive.expired())
        co_return connected;
    // A start() during the wait may have put a newer attempt in place. Without this check, the old
    // attempt's failure would drop the new connection.
    if (_connecting == connecting) {
        _connecting.reset();
        if (!connected.ok())
            drop();
    }
    co_return connected;
}

QCoro::Task<Outcome<>> PulseConnection::await(std::shared_ptr<Wait> wait)
{
    std::erase_if(_pending, [](const std::weak_ptr<Wait> &weak) { return weak.expired(); });
    _pending.push_back(wait);
    // Bound to _timers, the timeout cannot fire once this object is gone. The weak pointer lets an
    // answered wait be freed before its limit.
    QTimer::singleShot(_answerTimeoutMs, &_timers, [this, weak = std::weak_ptr<Wait>(wait)] {
        const auto w = weak.lock();
        if (!w || w->finished)
            return;
        if (onSilent)
            onSilent();
        w->fail(QStringLiteral("The sound server did not answer"));
    });
    const std::weak_ptr<bool> alive = _alive;
    const bool answered = co_await wait->done.future();
    if (alive.expired())
        co_return Outcome<>::failure(QStringLiteral("The sound server connection is gone"));
    if (!answered)
        co_return Outcome<>::failure(wait->error);
    co_return Outcome<>::success();
}

void PulseConnection::drop()
{
    for (const auto &weak : _pending)
        if (auto wait = weak.lock())
            wait->fail(QStringLiteral("The sound server connection was closed"));
    _pending.clear();
    if (_connecting)
        _connecting->fail(QStringLiteral("The sound server connection was closed"));
    _connecting.reset();
    if (!_context)
        return;
    // Removed first: disconnecting changes the context's state, which would call _onState() in the
    // middle of the teardown.
    pa_context_set_state_callback(_context, nullptr, nullptr);
    pa_context_disconnect(_context);
    pa_context_unref(_context);
    _context = nullptr;
}

QString PulseConnection::lastError() const
{
    if (!_context)
        return QStringLiteral("No sound server connection");
    return QString::fromUtf8(pa_strerror(pa_context_errno(_context)));
}

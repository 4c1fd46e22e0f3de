/*
 * Delivers stream events through the application's event loop, so listen, add and close never run
 * a callback before they return. Each of them posts a closure holding its own listener list, and
 * the closure checks the core's weak reference and each listener's active flag just before
 * calling. That flag sits in a State shared with the subscription handle, which is how a cancel
 * reaches work already queued. The core must be owned by a shared_ptr, because posting relies on
 * shared_from_this.
 */
#pragma once

#include "core/StreamSubscription.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The shared engine of the asynchronous streams: a broadcast list of
// listeners, each event queued on the event loop once and delivered in the
// order added to the listeners subscribed when it was added. Queued work
// holds only a weak reference, so destroying the owner drops it. With
// `replayLatest` the latest event is kept and given to every new listener
// first.
template <typename T>
class StreamCore : public std::enable_shared_from_this<StreamCore<T>>
{
public:
    using DataCallback = std::function<void(const T &)>;
    using DoneCallback = std::function<void()>;

    explicit StreamCore(bool replayLatest) : _replayLatest(replayLatest) {}

    StreamCore(const StreamCore &) = delete;
    StreamCore &operator=(const StreamCore &) = delete;

    StreamSubscription listen(DataCallback onData, DoneCallback onDone)
    {
        auto listener = std::make_shared<Listener>();
        listener->state = std::make_shared<StreamSubscription::State>();
        listener->onData = std::move(onData);
        listener->onDone = std::move(onDone);
        std::weak_ptr<StreamCore> weak = this->shared_from_this();

        // A listener arriving after close gets only the done callback, even when a latest value is
        // stored.
        if (_closed) {
            post([weak, listener] { deliverDone(weak, {listener}); });
            return StreamSubscription(listener->state);
        }

        // The listener owns the state and the state owns detach, so a strong pointer captured here
        // would form a cycle that keeps the listener alive.
        std::weak_ptr<Listener> weakListener = listener;
        listener->state->detach = [weak, weakListener] {
            auto core = weak.lock();
            auto l = weakListener.lock();
            if (core && l)
                core->removeListener(l);
        };
        _listeners.push_back(listener);
        // The value is copied now and posted ahead of later events: with 5 stored, listen followed
        // by add(6) delivers 5, then 6.
        if (_replayLatest && _latest) {
            post([weak, listener, value = *_latest] { deliver(weak, {listener}, value); });
        }
        return StreamSubscription(listener->state);
    }

    void add(T event)
    {
        if (_closed)
            return;
        // Stored before the check for listeners, so a value added while nobody listens is still
        // replayed later.
        if (_replayLatest)
            _latest = event;
        if (_listeners.empty())
            return;
        std::weak_ptr<StreamCore> weak = this->shared_from_this();
        // The copied list fixes the receivers: a listener added before delivery does not get this
        // event here.
        post([weak, listeners = _listeners, event = std::move(event)] { deliver(weak, listeners, event); });
    }

    void close()
    {
        if (_closed)
            return;
        _closed = true;
        auto listeners = std::move(_listeners);
        _listeners.clear();
        // Only detach is dropped; active stays true so that events queued before the close still
        // arrive ahead of done.
        for (auto &l : listeners)
            l->state->detach = nullptr;
        if (listeners.empty())
            return;
        std::weak_ptr<StreamCore> weak = this->shared_from_this();
        post([weak, listeners = std::move(listeners)] { deliverDone(weak, listeners); });
    }

    bool isClosed() const { return _closed; }
    bool hasListener() const { return !_listeners.empty(); }
    bool hasLatest() const { return _latest.has_value(); }
    const std::optional<T> &latest() const { return _latest; }

private:
    struct Listener
    {
        std::shared_ptr<StreamSubscription::State> state;
        DataCallback onData;
        DoneCallback onDone;
    };
    using Listeners = std::vector<std::shared_ptr<Listener>>;

    static void post(std::function<void()> work)
    {
        // The application object is the receiver, so the work runs in its thread.
        QCoreApplication *app = QCoreApplication::instance();
        Q_ASSERT_X(app, "StreamCore", "asynchronous delivery needs a running application object");
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
    }

    // A listener may cancel others or destroy the owner: check before each call.
    static void deliver(const std::weak_ptr<StreamCore> &weak, const Listeners &listeners, const T &event)
    {
        for (const auto &l : listeners) {
            if (weak.expired())
                return;
            if (l->state->active && l->onData)
                l->onData(event);
        }
    }

    static void deliverDone(const std::weak_ptr<StreamCore> &weak, const Listeners &listeners)
    {
        for (const auto &l : listeners) {
            if (weak.expired())
                return;
            if (!l->state->active)
                continue;
            // Cleared before the callback, so inside onDone the subscription already reads as
            // inactive and cancelling it does nothing.
            l->state->active = false;
            if (l->onDone)
                l->onDone();
        }
    }

    // Matches by pointer identity; lists already copied into queued work keep the listener, and
    // its active flag silences it there.
    void removeListener(const std::shared_ptr<Listener> &listener)
    {
        _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), listener), _listeners.end());
    }

    const bool _replayLatest;
    bool _closed = false;
    std::optional<T> _latest;
    Listeners _listeners;
};

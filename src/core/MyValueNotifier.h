#pragma once

#include "core/ValueEquality.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

// An observable value. Listeners run synchronously inside the setter, in the
// order they were added. A value equal to the current one is not stored; with
// `alwaysNotify` it still notifies. Writes after dispose are ignored.
template <typename T>
class MyValueNotifier
{
public:
    using ListenerId = quint64;

    explicit MyValueNotifier(T initial, bool alwaysNotify = false)
        : _value(std::move(initial)), _alwaysNotify(alwaysNotify)
    {
    }
    ~MyValueNotifier() { *_alive = false; }

    MyValueNotifier(const MyValueNotifier &) = delete;
    MyValueNotifier &operator=(const MyValueNotifier &) = delete;

    const T &value() const { return _value; }

    void setValue(T newValue)
    {
        if (_disposed)
            return;
        if (ValueEquality<T>::equal(_value, newValue)) {
            if (_alwaysNotify)
                notifyListeners();
            return;
        }
        _value = std::move(newValue);
        notifyListeners();
    }

    bool alwaysNotify() const { return _alwaysNotify; }
    bool isDisposed() const { return _disposed; }

    // Returns an id for removeListener; 0 after dispose.
    ListenerId addListener(std::function<void()> listener)
    {
        if (_disposed || !listener)
            return 0;
        auto entry = std::make_shared<Entry>();
        entry->id = ++_nextId;
        entry->callback = std::move(listener);
        _listeners.push_back(entry);
        return entry->id;
    }

    // The listener is called only while `context` is alive.
    ListenerId addListener(QObject *context, std::function<void()> listener)
    {
        QPointer<QObject> guard(context);
        return addListener([guard, listener = std::move(listener)] {
            if (guard)
                listener();
        });
    }

    void removeListener(ListenerId id)
    {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->active = false;
                _listeners.erase(it);
                return;
            }
        }
    }

    bool hasListeners() const { return !_listeners.empty(); }

    void dispose()
    {
        if (_disposed)
            return;
        for (auto &entry : _listeners)
            entry->active = false;
        _listeners.clear();
        _disposed = true;
    }

private:
    struct Entry
    {
        ListenerId id = 0;
        bool active = true;
        std::function<void()> callback;
    };

    // Listeners may add or remove listeners, set the value again, or destroy
    // this notifier; iterate a snapshot and stop once this is gone.
    void notifyListeners()
    {
        if (_listeners.empty())
            return;
        const auto snapshot = _listeners;
        const std::shared_ptr<bool> alive = _alive;
        for (const auto &entry : snapshot) {
            if (!*alive)
                return;
            if (entry->active)
                entry->callback();
        }
    }

    T _value;
    const bool _alwaysNotify;
    bool _disposed = false;
    ListenerId _nextId = 0;
    std::vector<std::shared_ptr<Entry>> _listeners;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

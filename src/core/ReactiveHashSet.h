#pragma once

#include "core/MyValueNotifier.h"

#include <QSet>
#include <functional>

// A hash set published through an always-notify MyValueNotifier: listeners
// run synchronously. add and remove notify only when the set changed. After
// dispose the set still changes, but nobody is notified.
template <typename T>
class ReactiveHashSet
{
public:
    ReactiveHashSet() : _notifier(QSet<T>{}, true) {}

    MyValueNotifier<QSet<T>> &notifier() { return _notifier; }
    const QSet<T> &values() const { return _values; }

    bool add(const T &element)
    {
        if (_values.contains(element))
            return false;
        _values.insert(element);
        _notifier.setValue(_values);
        return true;
    }

    bool remove(const T &element)
    {
        if (!_values.remove(element))
            return false;
        _notifier.setValue(_values);
        return true;
    }

    // Always notifies, also when nothing was removed.
    void removeWhere(const std::function<bool(const T &)> &predicate)
    {
        _values.removeIf(predicate);
        _notifier.setValue(_values);
    }

    void clear()
    {
        if (_values.isEmpty())
            return;
        _values = QSet<T>{};
        _notifier.setValue(_values);
    }

    // Always notifies.
    void set(QSet<T> values)
    {
        _values = std::move(values);
        _notifier.setValue(_values);
    }

    void dispose() { _notifier.dispose(); }

private:
    QSet<T> _values;
    MyValueNotifier<QSet<T>> _notifier;
};

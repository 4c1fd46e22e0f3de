#pragma once

#include "core/DataState.h"
#include "core/MyValueNotifier.h"

#include <QSet>
#include <optional>

// A DataState of a hash set in an always-notify MyValueNotifier, starting
// loading. add, remove and clear publish only when the set changed; set
// publishes only a set with different elements, but any set in a loading or
// error state.
template <typename T>
class StatefulReactiveHashset
{
public:
    using State = DataState<QSet<T>>;

    StatefulReactiveHashset() : _notifier(State::loading(), true) {}

    MyValueNotifier<State> &notifier() { return _notifier; }
    const State &state() const { return _notifier.value(); }

    void set(std::optional<QSet<T>> values)
    {
        const auto &current = _notifier.value().data();
        if (current.has_value() == values.has_value() && (!current || *current == *values))
            return;
        _notifier.setValue(State(typename State::Fields{.data = std::move(values)}));
    }

    bool add(const T &element)
    {
        QSet<T> values = _notifier.value().data().value_or(QSet<T>{});
        if (values.contains(element))
            return false;
        values.insert(element);
        _notifier.setValue(State::withData(std::move(values)));
        return true;
    }

    bool remove(const T &element)
    {
        QSet<T> values = _notifier.value().data().value_or(QSet<T>{});
        if (!values.remove(element))
            return false;
        _notifier.setValue(State::withData(std::move(values)));
        return true;
    }

    void clear()
    {
        const auto &current = _notifier.value().data();
        if (!current || current->isEmpty())
            return;
        _notifier.setValue(State::withData(QSet<T>{}));
    }

    void setLoading() { _notifier.setValue(State::loading()); }
    void setError(QVariant error, int statusCode)
    {
        _notifier.setValue(State::withError(std::move(error), statusCode));
    }

    void dispose() { _notifier.dispose(); }

private:
    MyValueNotifier<State> _notifier;
};

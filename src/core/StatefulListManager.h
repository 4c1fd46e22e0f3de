#pragma once

#include "core/DataState.h"
#include "core/MyValueNotifier.h"

#include <QList>
#include <algorithm>
#include <functional>
#include <optional>

// A source list with an optional filter, published as a DataState of the
// items the filter accepts, sorted ascending by the items' own ordering
// (`compareTo` when the type has one, else operator<). Publishing is
// synchronous. Loading and error states leave the source list as it was.
template <typename T>
class StatefulListManager
{
public:
    using Predicate = std::function<bool(const T &)>;
    using State = DataState<QList<T>>;

    StatefulListManager() : _notifier(State::loading()) {}

    MyValueNotifier<State> &notifier() { return _notifier; }
    const State &state() const { return _notifier.value(); }

    void set(const QList<T> &items)
    {
        _source = items;
        publishItems();
    }
    // The items with the progress or error of another state beside them.
    template <typename U>
    void setWithStateOf(const QList<T> &items, const DataState<U> &state)
    {
        _source = items;
        publishItems(state.isLoading(), state.error(), state.statusCode());
    }
    void add(T item)
    {
        _source.append(std::move(item));
        publishItems();
    }
    void addAll(const QList<T> &items)
    {
        _source.append(items);
        publishItems();
    }
    void removeWhere(const Predicate &predicate)
    {
        _source.removeIf(predicate);
        publishItems();
    }
    void clear()
    {
        _source.clear();
        publishItems();
    }
    // An empty predicate shows every item. A loading or error state stays
    // shown; the filter applies from the next list.
    void setFilter(Predicate filter)
    {
        _filter = std::move(filter);
        if (state().hasData())
            publishItems();
    }

    void setLoading() { _notifier.setValue(State::loading()); }
    void setError(QVariant error, int statusCode = 0)
    {
        _notifier.setValue(State::withError(std::move(error), statusCode));
    }
    template <typename U>
    void setErrorState(const DataState<U> &state)
    {
        setError(state.error(), state.statusCode());
    }
    // Loading or error of another state; nothing for anything else.
    template <typename U>
    void setNonDataState(const DataState<U> &state)
    {
        if (state.isLoading())
            setLoading();
        else if (state.hasError())
            setErrorState(state);
    }

    QList<T> visibleItems() const
    {
        const auto &data = _notifier.value().data();
        return data ? *data : QList<T>{};
    }

    // Searches the source list, unfiltered, in insertion order.
    std::optional<T> firstWhereOrNull(const Predicate &predicate) const
    {
        for (const T &item : _source) {
            if (predicate(item))
                return item;
        }
        return std::nullopt;
    }

    void dispose() { _notifier.dispose(); }

private:
    static bool lessThan(const T &a, const T &b)
    {
        if constexpr (requires { a.compareTo(b); })
            return a.compareTo(b) < 0;
        else
            return a < b;
    }

    void publishItems(bool isLoading = false, QVariant error = {}, int statusCode = 0)
    {
        QList<T> items;
        if (_filter) {
            items.reserve(_source.size());
            for (const T &item : _source) {
                if (_filter(item))
                    items.append(item);
            }
        } else {
            items = _source;
        }
        std::stable_sort(items.begin(), items.end(), &StatefulListManager::lessThan);
        _notifier.setValue(State(
            {.isLoading = isLoading, .error = std::move(error), .statusCode = statusCode, .data = std::move(items)}));
    }

    MyValueNotifier<State> _notifier;
    QList<T> _source;
    Predicate _filter;
};

#pragma once

#include "core/BehaviorSubject.h"
#include "core/ValueEquality.h"

// A value on a stream: the getter changes at once, listeners hear of each
// different value later, and a new listener first receives the current value.
template <typename T>
class ReactiveProperty
{
public:
    explicit ReactiveProperty(T initial) : _subject(std::move(initial)) {}

    const T &value() const { return _subject.value(); }

    void setValue(T newValue)
    {
        if (ValueEquality<T>::equal(_subject.value(), newValue))
            return;
        if (_subject.isClosed())
            return;
        _subject.add(std::move(newValue));
    }

    Stream<T> stream() const { return _subject.stream(); }

    void dispose() { _subject.close(); }

private:
    BehaviorSubject<T> _subject;
};

#pragma once

#include "core/BehaviorSubject.h"

#include <QList>

// A list on a stream: each addition, and each removal that removed
// something, publishes the whole list; a new listener first receives the
// current list. Each emission is the list as it was when emitted.
template <typename T>
class ReactiveList
{
public:
    ReactiveList() : _subject(QList<T>{}) {}

    const QList<T> &value() const { return _subject.value(); }

    void add(T item)
    {
        QList<T> list = _subject.value();
        list.append(std::move(item));
        _subject.add(std::move(list));
    }

    void remove(const T &item)
    {
        QList<T> list = _subject.value();
        if (list.removeOne(item))
            _subject.add(std::move(list));
    }

    Stream<QList<T>> stream() const { return _subject.stream(); }

    void dispose() { _subject.close(); }

private:
    BehaviorSubject<QList<T>> _subject;
};

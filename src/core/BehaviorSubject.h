#pragma once

#include "core/Stream.h"

// A broadcast stream that keeps its latest event and gives it to every new
// listener first. Delivery is asynchronous like MyStreamController's; the
// latest value changes at once.
template <typename T>
class BehaviorSubject
{
public:
    BehaviorSubject() = default;
    explicit BehaviorSubject(T seed) { _core->add(std::move(seed)); }
    BehaviorSubject(const BehaviorSubject &) = delete;
    BehaviorSubject &operator=(const BehaviorSubject &) = delete;

    Stream<T> stream() const { return Stream<T>(_core); }

    void add(T event) { _core->add(std::move(event)); }
    void close() { _core->close(); }

    bool isClosed() const { return _core->isClosed(); }
    bool hasValue() const { return _core->hasLatest(); }
    // Requires hasValue().
    const T &value() const { return *_core->latest(); }
    bool hasListener() const { return _core->hasListener(); }

private:
    std::shared_ptr<StreamCore<T>> _core = std::make_shared<StreamCore<T>>(true);
};
